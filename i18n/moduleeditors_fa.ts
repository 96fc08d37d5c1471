<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>DeviceSettingsV</name>
    <message>
        <source>Module name</source>
        <translation>نام ماژول</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>اختیاری</translation>
    </message>
    <message>
        <source>Used to identify this module in the app.</source>
        <translation>برای شناسایی این ماژول در برنامه استفاده می‌شود.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Module settings</source>
        <translation>تنظیمات ماژول</translation>
    </message>
    <message>
        <source>Error fetching data</source>
        <translation>خطا در دریافت اطلاعات</translation>
    </message>
    <message>
        <source>Failed to save settings</source>
        <translation>ذخیره تنظیمات ناموفق بود</translation>
    </message>
</context>
<context>
    <name>ModbusSettingsV</name>
    <message>
        <source>Modbus slave (server) settings</source>
        <translation>تنظیمات اسلیو (سرور) مدباس</translation>
    </message>
    <message>
        <source>Slave ID</source>
        <translation>شناسه اسلیو</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>نرخ باود</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Modbus settings</source>
        <translation>تنظیمات مدباس</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>خطای اتصال</translation>
    </message>
    <message>
        <source>Enter slave ID</source>
        <translation>شناسه اسلیو را وارد کنید</translation>
    </message>
    <message>
        <source>Slave ID must be numeric</source>
        <translation>شناسه اسلیو باید عدد باشد</translation>
    </message>
    <message>
        <source>Slave ID must be positive</source>
        <translation>شناسه اسلیو باید مثبت باشد</translation>
    </message>
    <message>
        <source>Enter baud rate</source>
        <translation>نرخ باود را وارد کنید</translation>
    </message>
    <message>
        <source>Baud rate must be numeric</source>
        <translation>نرخ باود باید عدد باشد</translation>
    </message>
    <message>
        <source>Baud rate must be at least 9600</source>
        <translation>نرخ باود باید حداقل ۹۶۰۰ باشد</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>با موفقیت انجام شد</translation>
    </message>
    <message>
        <source>Slave ID must be between 1 and 247</source>
        <translation>شناسه اسلیو باید بین ۱ تا ۲۴۷ باشد</translation>
    </message>
</context>
<context>
    <name>SimUserDialog</name>
    <message>
        <source>Edit</source>
        <translation>ویرایش</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>نام</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>اختیاری</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>شماره تلفن</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Please enter your phone number</source>
        <translation>لطفاً شماره تلفن را وارد کنید</translation>
    </message>
</context>
<context>
    <name>SimUsersV</name>
    <message>
        <source>No SIM users yet</source>
        <translation>هنوز کاربر سیم‌کارتی ثبت نشده است</translation>
    </message>
    <message>
        <source>Add phone numbers that are allowed to call the device.</source>
        <translation>شماره‌هایی را اضافه کنید که اجازه تماس با دستگاه را دارند.</translation>
    </message>
    <message>
        <source>SIM users</source>
        <translation>کاربران سیم‌کارت</translation>
    </message>
    <message>
        <source>Add SIM user</source>
        <translation>افزودن کاربر سیم‌کارت</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Error fetching data</source>
        <translation>خطا در دریافت اطلاعات</translation>
    </message>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>برای تغییر این تنظیم، به وای‌فای محلی دستگاه وصل شوید</translation>
    </message>
    <message>
        <source>Remove SIM user </source>
        <translation>حذف کاربر سیم‌کارت </translation>
    </message>
    <message>
        <source>This phone number is already added</source>
        <translation>این شماره تلفن قبلاً اضافه شده است</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>ذخیره شد</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>خطا در ارسال اطلاعات</translation>
    </message>
</context>
<context>
    <name>TarnoSettingsV</name>
    <message>
        <source>Cubic</source>
        <translation>مکعبی</translation>
    </message>
    <message>
        <source>Vertical cylinder</source>
        <translation>استوانه عمودی</translation>
    </message>
    <message>
        <source>Horizontal cylinder</source>
        <translation>استوانه افقی</translation>
    </message>
    <message>
        <source>Lookup table</source>
        <translation>جدول مقادیر</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>نامشخص</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Sensor settings</source>
        <translation>تنظیمات سنسور</translation>
    </message>
    <message>
        <source>Reservoir sensor</source>
        <translation>سنسور مخزن</translation>
    </message>
    <message>
        <source>Reservoir type</source>
        <translation>نوع مخزن</translation>
    </message>
    <message>
        <source>Distance when full (meters)</source>
        <translation>فاصله در حالت پر (متر)</translation>
    </message>
    <message>
        <source>Distance when empty (meters)</source>
        <translation>فاصله در حالت خالی (متر)</translation>
    </message>
    <message>
        <source>Reservoir volume (liters)</source>
        <translation>حجم مخزن (لیتر)</translation>
    </message>
    <message>
        <source>Lookup table points</source>
        <translation>نقاط جدول مقادیر</translation>
    </message>
    <message>
        <source>Define the relationship between sensor readings (X) and water level percentage (Y). Points are sorted.</source>
        <translation>رابطه بین خوانش سنسور (X) و درصد سطح آب (Y) را تعریف کنید. نقاط مرتب می‌شوند.</translation>
    </message>
    <message>
        <source>X value (sensor reading)</source>
        <translation>مقدار X (خوانش سنسور)</translation>
    </message>
    <message>
        <source>Y value (% level)</source>
        <translation>مقدار Y (درصد سطح)</translation>
    </message>
    <message>
        <source>Update point</source>
        <translation>به‌روزرسانی نقطه</translation>
    </message>
    <message>
        <source>Add point</source>
        <translation>افزودن نقطه</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>ویرایش</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>خطا در ارسال اطلاعات</translation>
    </message>
    <message>
        <source>Enter a number, such as 1.5</source>
        <translation>یک عدد وارد کنید، مثلاً ۱٫۵</translation>
    </message>
    <message>
        <source>Enter a number for X and for Y</source>
        <translation>برای X و Y عدد وارد کنید</translation>
    </message>
</context>
<context>
    <name>VirtualSensorSettingsV</name>
    <message>
        <source>Unknown</source>
        <translation>نامشخص</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>سالم</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطا</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>قطع</translation>
    </message>
    <message>
        <source>Not Found</source>
        <translation>یافت نشد</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>دستی</translation>
    </message>
    <message>
        <source>Linear bounce</source>
        <translation>رفت‌وبرگشت خطی</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>مربعی</translation>
    </message>
    <message>
        <source>Sine-lite</source>
        <translation>سینوسی ساده</translation>
    </message>
    <message>
        <source>Only changes when you set a runtime or saved value.</source>
        <translation>فقط وقتی تغییر می‌کند که مقدار زمان اجرا یا ذخیره‌شده‌ای تعیین کنید.</translation>
    </message>
    <message>
        <source>Moves by delta and bounces between low and high.</source>
        <translation>به اندازه دلتا حرکت می‌کند و بین کمینه و بیشینه رفت‌وبرگشت دارد.</translation>
    </message>
    <message>
        <source>Toggles between low and high using the period.</source>
        <translation>با دوره تناوب بین کمینه و بیشینه جابه‌جا می‌شود.</translation>
    </message>
    <message>
        <source>Cycles smoothly between low and high using a small firmware table.</source>
        <translation>با یک جدول کوچک در فریم‌ور به‌نرمی بین کمینه و بیشینه می‌چرخد.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>تلاش مجدد</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>به‌روزرسانی</translation>
    </message>
    <message>
        <source>Delete sensor</source>
        <translation>حذف سنسور</translation>
    </message>
    <message>
        <source>Virtual sensor</source>
        <translation>سنسور مجازی</translation>
    </message>
    <message>
        <source>Apply runtime</source>
        <translation>اعمال در زمان اجرا</translation>
    </message>
    <message>
        <source>Save definition</source>
        <translation>ذخیره تعریف</translation>
    </message>
    <message>
        <source>Sensor </source>
        <translation>سنسور </translation>
    </message>
    <message>
        <source> was not found.</source>
        <translation> پیدا نشد.</translation>
    </message>
    <message>
        <source> is not a virtual sensor.</source>
        <translation> سنسور مجازی نیست.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>نام</translation>
    </message>
    <message>
        <source>Runtime flags</source>
        <translation>وضعیت‌های زمان اجرا</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>وضعیت</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>محلی</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>راه دور</translation>
    </message>
    <message>
        <source>Pulse error</source>
        <translation>خطای پالس</translation>
    </message>
    <message>
        <source>Generated values</source>
        <translation>مقادیر تولیدشده</translation>
    </message>
    <message>
        <source>Value </source>
        <translation>مقدار </translation>
    </message>
    <message>
        <source>Apply this value at runtime</source>
        <translation>اعمال این مقدار در زمان اجرا</translation>
    </message>
    <message>
        <source>Remove value</source>
        <translation>حذف مقدار</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>نوع</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>الگو</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>مقدار</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>کمینه</translation>
    </message>
    <message>
        <source>High</source>
        <translation>بیشینه</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>دلتا</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>دوره تناوب</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>نویز</translation>
    </message>
    <message>
        <source>Virtual sensor saved.</source>
        <translation>سنسور مجازی ذخیره شد.</translation>
    </message>
    <message>
        <source>Delete this virtual sensor?</source>
        <translation>این سنسور مجازی حذف شود؟</translation>
    </message>
    <message>
        <source>Virtual sensor deleted.</source>
        <translation>سنسور مجازی حذف شد.</translation>
    </message>
    <message>
        <source>Runtime value applied.</source>
        <translation>مقدار زمان اجرا اعمال شد.</translation>
    </message>
    <message>
        <source>Runtime values applied.</source>
        <translation>مقادیر زمان اجرا اعمال شدند.</translation>
    </message>
    <message>
        <source>Enter a number, such as 1.5</source>
        <translation>یک عدد وارد کنید، مثلاً ۱٫۵</translation>
    </message>
</context>
<context>
    <name>module_watch::LocalSettingsWatch</name>
    <message>
        <source>Error fetching data</source>
        <translation>خطا در دریافت اطلاعات</translation>
    </message>
</context>
</TS>
