<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>IRRemotesV</name>
    <message>
        <source>Code name</source>
        <translation>نام کد</translation>
    </message>
    <message>
        <source>Device (optional)</source>
        <translation>دستگاه (اختیاری)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>نامشخص</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>نام</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>دستگاه</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>پروتکل</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>مقدار</translation>
    </message>
    <message>
        <source>Hash</source>
        <translation>هش</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>بیت‌ها</translation>
    </message>
    <message>
        <source>Raw samples</source>
        <translation>نمونه‌های خام</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>فرکانس</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>بازخوانی</translation>
    </message>
    <message>
        <source>IR remotes</source>
        <translation>ریموت‌های IR</translation>
    </message>
    <message>
        <source>Learn IR code</source>
        <translation>یادگیری کد IR</translation>
    </message>
    <message>
        <source>Waiting for an IR code...</source>
        <translation>در انتظار دریافت کد IR...</translation>
    </message>
    <message>
        <source>No IR codes stored. Learn codes from IR remotes first.</source>
        <translation>هیچ کد IR ذخیره نشده است. ابتدا کدها را از ریموت‌های IR یاد بگیرید.</translation>
    </message>
    <message>
        <source>Last received IR code</source>
        <translation>آخرین کد IR دریافتی</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>ارسال</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Device info</source>
        <translation>اطلاعات دستگاه</translation>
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
        <source>IR code sent</source>
        <translation>کد IR ارسال شد</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>خطای اتصال</translation>
    </message>
    <message>
        <source>IR receiver is not configured on this module.</source>
        <translation>گیرنده IR روی این ماژول پیکربندی نشده است.</translation>
    </message>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>برای تغییر این تنظیم، به وای‌فای محلی دستگاه متصل شوید</translation>
    </message>
    <message>
        <source>IR code learned</source>
        <translation>کد IR یاد گرفته شد</translation>
    </message>
    <message>
        <source>Save last IR code</source>
        <translation>ذخیره آخرین کد IR</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>ذخیره شد</translation>
    </message>
    <message>
        <source>Delete IR code?</source>
        <translation>کد IR حذف شود؟</translation>
    </message>
    <message>
        <source>IR code deleted</source>
        <translation>کد IR حذف شد</translation>
    </message>
</context>
<context>
    <name>RFCodeWaitingBanner</name>
    <message>
        <source>Waiting to receive code from sensor</source>
        <translation>در انتظار دریافت کد از سنسور</translation>
    </message>
    <message>
        <source>Press a button on your sensor or remote to detect it</source>
        <translation>برای شناسایی، یک دکمه روی سنسور یا ریموت خود فشار دهید</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
</context>
<context>
    <name>RFConnectionErrorBanner</name>
    <message>
        <source>Module connection error. Make sure you're connected to the same WiFi network as the module.</source>
        <translation>خطا در اتصال به ماژول. مطمئن شوید به همان شبکه وای‌فای ماژول متصل هستید.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>تلاش دوباره</translation>
    </message>
</context>
<context>
    <name>RFSensorCard</name>
    <message>
        <source>Undefined</source>
        <translation>تعریف نشده</translation>
    </message>
    <message>
        <source>Zone:</source>
        <translation>زون:</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>ورودی</translation>
    </message>
    <message>
        <source>Command:</source>
        <translation>فرمان:</translation>
    </message>
    <message>
        <source>Unnamed</source>
        <translation>بدون نام</translation>
    </message>
    <message>
        <source>Code:</source>
        <translation>کد:</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
</context>
<context>
    <name>RFSensorEditV</name>
    <message>
        <source>Sensor is disabled and will not trigger alarms</source>
        <translation>سنسور غیرفعال است و آژیر را فعال نمی‌کند</translation>
    </message>
    <message>
        <source>For doors and windows. Active in all armed modes</source>
        <translation>برای درها و پنجره‌ها. در همه حالت‌های فعال‌سازی فعال است</translation>
    </message>
    <message>
        <source>Bypassed in Stay mode</source>
        <translation>در حالت حضور در خانه نادیده گرفته می‌شود</translation>
    </message>
    <message>
        <source>Always active (24h fire)</source>
        <translation>همیشه فعال (آتش ۲۴ ساعته)</translation>
    </message>
    <message>
        <source>Always active (24h panic). Siren is off by default</source>
        <translation>همیشه فعال (اضطراری ۲۴ ساعته). آژیر به‌طور پیش‌فرض خاموش است</translation>
    </message>
    <message>
        <source>Always active (24h flood)</source>
        <translation>همیشه فعال (آب‌گرفتگی ۲۴ ساعته)</translation>
    </message>
    <message>
        <source>Always active (24h tamper)</source>
        <translation>همیشه فعال (دستکاری ۲۴ ساعته)</translation>
    </message>
    <message>
        <source>Arm in Away mode</source>
        <translation>فعال‌سازی در حالت بیرون از خانه</translation>
    </message>
    <message>
        <source>Arm in Stay mode</source>
        <translation>فعال‌سازی در حالت حضور در خانه</translation>
    </message>
    <message>
        <source>Disarm the security system</source>
        <translation>غیرفعال کردن سیستم امنیتی</translation>
    </message>
    <message>
        <source>Edit Command</source>
        <translation>ویرایش فرمان</translation>
    </message>
    <message>
        <source>Edit Sensor</source>
        <translation>ویرایش سنسور</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>ورودی</translation>
    </message>
    <message>
        <source>Code:</source>
        <translation>کد:</translation>
    </message>
    <message>
        <source>Command Name</source>
        <translation>نام فرمان</translation>
    </message>
    <message>
        <source>Sensor Name</source>
        <translation>نام سنسور</translation>
    </message>
    <message>
        <source>e.g. Main Remote, Bedroom</source>
        <translation>مثلاً ریموت اصلی، اتاق خواب</translation>
    </message>
    <message>
        <source>e.g. Front Door, Living Room</source>
        <translation>مثلاً درب ورودی، پذیرایی</translation>
    </message>
    <message>
        <source>Zone</source>
        <translation>زون</translation>
    </message>
    <message>
        <source>Choose when this sensor should trigger an alarm</source>
        <translation>انتخاب کنید این سنسور چه زمانی آژیر را فعال کند</translation>
    </message>
    <message>
        <source>Siren</source>
        <translation>آژیر</translation>
    </message>
    <message>
        <source>Enable siren for this zone</source>
        <translation>فعال کردن آژیر برای این زون</translation>
    </message>
    <message>
        <source>Chime</source>
        <translation>زنگ</translation>
    </message>
    <message>
        <source>Play chime when the zone triggers</source>
        <translation>پخش زنگ هنگام تحریک این زون</translation>
    </message>
    <message>
        <source>Command to security system</source>
        <translation>فرمان به سیستم امنیتی</translation>
    </message>
    <message>
        <source>Choose what action this button will perform</source>
        <translation>انتخاب کنید این دکمه چه کاری انجام دهد</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Name cannot be empty</source>
        <translation>نام نمی‌تواند خالی باشد</translation>
    </message>
    <message>
        <source>Name must be at most 16 characters</source>
        <translation>نام حداکثر می‌تواند ۱۶ کاراکتر باشد</translation>
    </message>
    <message>
        <source>Please fill in the required fields</source>
        <translation>لطفاً فیلدهای الزامی را پر کنید</translation>
    </message>
    <message>
        <source>Zone cannot be empty</source>
        <translation>زون نمی‌تواند خالی باشد</translation>
    </message>
    <message>
        <source>Command cannot be empty</source>
        <translation>فرمان نمی‌تواند خالی باشد</translation>
    </message>
</context>
<context>
    <name>RFSensorsEmptyState</name>
    <message>
        <source>You haven't added any sensors yet</source>
        <translation>هنوز هیچ سنسوری اضافه نکرده‌اید</translation>
    </message>
    <message>
        <source>Add sensors and remotes to configure your alarm system</source>
        <translation>برای پیکربندی سیستم دزدگیر، سنسورها و ریموت‌ها را اضافه کنید</translation>
    </message>
    <message>
        <source>Add Sensor</source>
        <translation>افزودن سنسور</translation>
    </message>
</context>
<context>
    <name>RFSensorsV</name>
    <message>
        <source>Security Zones &amp; Keyfobs</source>
        <translation>زون‌های امنیتی و ریموت‌ها</translation>
    </message>
    <message>
        <source>Add Sensor</source>
        <translation>افزودن سنسور</translation>
    </message>
    <message>
        <source>This sensor was previously added with the name</source>
        <translation>این سنسور قبلاً با این نام اضافه شده است:</translation>
    </message>
    <message>
        <source>Sensor not found</source>
        <translation>سنسور پیدا نشد</translation>
    </message>
    <message>
        <source>Delete sensor?</source>
        <translation>سنسور حذف شود؟</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>خطای اتصال</translation>
    </message>
</context>
<context>
    <name>RFSignalsV</name>
    <message>
        <source>RF Code</source>
        <translation>کد RF</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>کد</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>نام</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>دستگاه</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>RF code is required</source>
        <translation>کد RF الزامی است</translation>
    </message>
    <message>
        <source>RF Signals</source>
        <translation>سیگنال‌های RF</translation>
    </message>
    <message>
        <source>RF receiver is not configured</source>
        <translation>گیرنده RF پیکربندی نشده است</translation>
    </message>
    <message>
        <source>Last RF</source>
        <translation>آخرین RF</translation>
    </message>
    <message>
        <source>No capture</source>
        <translation>چیزی دریافت نشده</translation>
    </message>
    <message>
        <source>Saved as </source>
        <translation>ذخیره شده با نام </translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>ذخیره شد</translation>
    </message>
    <message>
        <source>Save last</source>
        <translation>ذخیره آخرین</translation>
    </message>
    <message>
        <source>No RF codes saved. Receive a code and save it.</source>
        <translation>هیچ کد RF ذخیره نشده است. یک کد دریافت و آن را ذخیره کنید.</translation>
    </message>
    <message>
        <source>Code </source>
        <translation>کد </translation>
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
        <source>Connection error</source>
        <translation>خطای اتصال</translation>
    </message>
    <message>
        <source>RF code saved</source>
        <translation>کد RF ذخیره شد</translation>
    </message>
    <message>
        <source>Delete %1?</source>
        <translation>%1 حذف شود؟</translation>
    </message>
    <message>
        <source>RF code deleted</source>
        <translation>کد RF حذف شد</translation>
    </message>
    <message>
        <source>No RF code received yet</source>
        <translation>هنوز هیچ کد RF دریافت نشده است</translation>
    </message>
    <message>
        <source>Received just now</source>
        <translation>همین الان دریافت شد</translation>
    </message>
    <message>
        <source>Received %1s ago</source>
        <translation>%1 ثانیه پیش دریافت شد</translation>
    </message>
    <message>
        <source>Received %1m ago</source>
        <translation>%1 دقیقه پیش دریافت شد</translation>
    </message>
    <message>
        <source>Received %1h ago</source>
        <translation>%1 ساعت پیش دریافت شد</translation>
    </message>
    <message>
        <source>Received %1d ago</source>
        <translation>%1 روز پیش دریافت شد</translation>
    </message>
</context>
<context>
    <name>SSSettingsV</name>
    <message>
        <source>Alarm Settings</source>
        <translation>تنظیمات آژیر</translation>
    </message>
    <message>
        <source>Alarm Duration (Seconds)</source>
        <translation>مدت آژیر (ثانیه)</translation>
    </message>
    <message>
        <source>Same sensor notification timeout (Seconds)</source>
        <translation>فاصله اعلان برای همان سنسور (ثانیه)</translation>
    </message>
    <message>
        <source>Alarm Status</source>
        <translation>وضعیت آژیر</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Security settings</source>
        <translation>تنظیمات امنیتی</translation>
    </message>
    <message>
        <source>Error getting information</source>
        <translation>خطا در دریافت اطلاعات</translation>
    </message>
    <message>
        <source>Error setting module</source>
        <translation>خطا در تنظیم ماژول</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>ذخیره شد</translation>
    </message>
</context>
<context>
    <name>SelectWiredInputDialog</name>
    <message>
        <source>Select input</source>
        <translation>انتخاب ورودی</translation>
    </message>
    <message>
        <source>Select which wired input to use for this sensor</source>
        <translation>ورودی سیمی مورد استفاده برای این سنسور را انتخاب کنید</translation>
    </message>
    <message>
        <source>Input %1</source>
        <translation>ورودی %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>انتخاب</translation>
    </message>
</context>
<context>
    <name>SensorTypeDialog</name>
    <message>
        <source>Input type</source>
        <translation>نوع ورودی</translation>
    </message>
    <message>
        <source>Choose the type of sensor you want to add</source>
        <translation>نوع سنسوری را که می‌خواهید اضافه کنید انتخاب کنید</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
</context>
</TS>
