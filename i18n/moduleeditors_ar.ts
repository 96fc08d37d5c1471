<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>DeviceSettingsV</name>
    <message>
        <source>Module name</source>
        <translation>اسم الوحدة</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>اختياري</translation>
    </message>
    <message>
        <source>Used to identify this module in the app.</source>
        <translation>يُستخدم لتمييز هذه الوحدة في التطبيق.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Module settings</source>
        <translation>إعدادات الوحدة</translation>
    </message>
    <message>
        <source>Error fetching data</source>
        <translation>خطأ في جلب البيانات</translation>
    </message>
    <message>
        <source>Failed to save settings</source>
        <translation>فشل حفظ الإعدادات</translation>
    </message>
</context>
<context>
    <name>ModbusSettingsV</name>
    <message>
        <source>Modbus slave (server) settings</source>
        <translation>إعدادات تابع (خادم) Modbus</translation>
    </message>
    <message>
        <source>Slave ID</source>
        <translation>معرّف التابع</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>معدل الباود</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Modbus settings</source>
        <translation>إعدادات Modbus</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>خطأ في الاتصال</translation>
    </message>
    <message>
        <source>Enter slave ID</source>
        <translation>أدخل معرّف التابع</translation>
    </message>
    <message>
        <source>Slave ID must be numeric</source>
        <translation>يجب أن يكون معرّف التابع رقمًا</translation>
    </message>
    <message>
        <source>Slave ID must be positive</source>
        <translation>يجب أن يكون معرّف التابع موجبًا</translation>
    </message>
    <message>
        <source>Enter baud rate</source>
        <translation>أدخل معدل الباود</translation>
    </message>
    <message>
        <source>Baud rate must be numeric</source>
        <translation>يجب أن يكون معدل الباود رقمًا</translation>
    </message>
    <message>
        <source>Baud rate must be at least 9600</source>
        <translation>يجب ألا يقل معدل الباود عن 9600</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>تم بنجاح</translation>
    </message>
    <message>
        <source>Slave ID must be between 1 and 247</source>
        <translation>يجب أن يكون معرّف التابع بين 1 و247</translation>
    </message>
</context>
<context>
    <name>SimUserDialog</name>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>اختياري</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>رقم الهاتف</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأكيد</translation>
    </message>
    <message>
        <source>Please enter your phone number</source>
        <translation>يرجى إدخال رقم الهاتف</translation>
    </message>
</context>
<context>
    <name>SimUsersV</name>
    <message>
        <source>No SIM users yet</source>
        <translation>لا يوجد مستخدمو SIM بعد</translation>
    </message>
    <message>
        <source>Add phone numbers that are allowed to call the device.</source>
        <translation>أضف أرقام الهواتف المسموح لها بالاتصال بالجهاز.</translation>
    </message>
    <message>
        <source>SIM users</source>
        <translation>مستخدمو SIM</translation>
    </message>
    <message>
        <source>Add SIM user</source>
        <translation>إضافة مستخدم SIM</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Error fetching data</source>
        <translation>خطأ في جلب البيانات</translation>
    </message>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>لتغيير هذا الإعداد، اتصل بشبكة Wi‑Fi المحلية للجهاز</translation>
    </message>
    <message>
        <source>Remove SIM user </source>
        <translation>إزالة مستخدم SIM </translation>
    </message>
    <message>
        <source>This phone number is already added</source>
        <translation>تمت إضافة رقم الهاتف هذا مسبقًا</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>تم الحفظ</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>خطأ في إرسال البيانات</translation>
    </message>
</context>
<context>
    <name>TarnoSettingsV</name>
    <message>
        <source>Cubic</source>
        <translation>مكعب</translation>
    </message>
    <message>
        <source>Vertical cylinder</source>
        <translation>أسطوانة رأسية</translation>
    </message>
    <message>
        <source>Horizontal cylinder</source>
        <translation>أسطوانة أفقية</translation>
    </message>
    <message>
        <source>Lookup table</source>
        <translation>جدول البحث</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>غير معروف</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Sensor settings</source>
        <translation>إعدادات المستشعر</translation>
    </message>
    <message>
        <source>Reservoir sensor</source>
        <translation>مستشعر الخزان</translation>
    </message>
    <message>
        <source>Reservoir type</source>
        <translation>نوع الخزان</translation>
    </message>
    <message>
        <source>Distance when full (meters)</source>
        <translation>المسافة عند الامتلاء (متر)</translation>
    </message>
    <message>
        <source>Distance when empty (meters)</source>
        <translation>المسافة عند الفراغ (متر)</translation>
    </message>
    <message>
        <source>Reservoir volume (liters)</source>
        <translation>حجم الخزان (لتر)</translation>
    </message>
    <message>
        <source>Lookup table points</source>
        <translation>نقاط جدول البحث</translation>
    </message>
    <message>
        <source>Define the relationship between sensor readings (X) and water level percentage (Y). Points are sorted.</source>
        <translation>حدّد العلاقة بين قراءات المستشعر (X) ونسبة مستوى الماء (Y). يتم ترتيب النقاط.</translation>
    </message>
    <message>
        <source>X value (sensor reading)</source>
        <translation>قيمة X (قراءة المستشعر)</translation>
    </message>
    <message>
        <source>Y value (% level)</source>
        <translation>قيمة Y (نسبة المستوى)</translation>
    </message>
    <message>
        <source>Update point</source>
        <translation>تحديث النقطة</translation>
    </message>
    <message>
        <source>Add point</source>
        <translation>إضافة نقطة</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>خطأ في إرسال البيانات</translation>
    </message>
    <message>
        <source>Enter a number, such as 1.5</source>
        <translation>أدخل رقمًا، مثل 1.5</translation>
    </message>
    <message>
        <source>Enter a number for X and for Y</source>
        <translation>أدخل رقمًا لكل من X وY</translation>
    </message>
</context>
<context>
    <name>VirtualSensorSettingsV</name>
    <message>
        <source>Unknown</source>
        <translation>غير معروف</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>سليم</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطأ</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>Not Found</source>
        <translation>غير موجود</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>يدوي</translation>
    </message>
    <message>
        <source>Linear bounce</source>
        <translation>ارتداد خطي</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>مربّع</translation>
    </message>
    <message>
        <source>Sine-lite</source>
        <translation>جيبي مبسّط</translation>
    </message>
    <message>
        <source>Only changes when you set a runtime or saved value.</source>
        <translation>يتغيّر فقط عند تعيين قيمة تشغيل أو قيمة محفوظة.</translation>
    </message>
    <message>
        <source>Moves by delta and bounces between low and high.</source>
        <translation>يتحرّك بمقدار الفرق ويرتدّ بين الحد الأدنى والأعلى.</translation>
    </message>
    <message>
        <source>Toggles between low and high using the period.</source>
        <translation>يتبدّل بين الحد الأدنى والأعلى حسب الدورة.</translation>
    </message>
    <message>
        <source>Cycles smoothly between low and high using a small firmware table.</source>
        <translation>يتنقّل بسلاسة بين الحد الأدنى والأعلى باستخدام جدول صغير في البرنامج الثابت.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Delete sensor</source>
        <translation>حذف المستشعر</translation>
    </message>
    <message>
        <source>Virtual sensor</source>
        <translation>مستشعر افتراضي</translation>
    </message>
    <message>
        <source>Apply runtime</source>
        <translation>تطبيق أثناء التشغيل</translation>
    </message>
    <message>
        <source>Save definition</source>
        <translation>حفظ التعريف</translation>
    </message>
    <message>
        <source>Sensor </source>
        <translation>المستشعر </translation>
    </message>
    <message>
        <source> was not found.</source>
        <translation> غير موجود.</translation>
    </message>
    <message>
        <source> is not a virtual sensor.</source>
        <translation> ليس مستشعرًا افتراضيًا.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Runtime flags</source>
        <translation>حالات التشغيل</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>محلي</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>عن بُعد</translation>
    </message>
    <message>
        <source>Pulse error</source>
        <translation>خطأ النبضة</translation>
    </message>
    <message>
        <source>Generated values</source>
        <translation>القيم المولَّدة</translation>
    </message>
    <message>
        <source>Value </source>
        <translation>القيمة </translation>
    </message>
    <message>
        <source>Apply this value at runtime</source>
        <translation>تطبيق هذه القيمة أثناء التشغيل</translation>
    </message>
    <message>
        <source>Remove value</source>
        <translation>إزالة القيمة</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>النوع</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>النمط</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>القيمة</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>الحد الأدنى</translation>
    </message>
    <message>
        <source>High</source>
        <translation>الحد الأعلى</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>الفرق</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>الدورة</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>الضجيج</translation>
    </message>
    <message>
        <source>Virtual sensor saved.</source>
        <translation>تم حفظ المستشعر الافتراضي.</translation>
    </message>
    <message>
        <source>Delete this virtual sensor?</source>
        <translation>هل تريد حذف هذا المستشعر الافتراضي؟</translation>
    </message>
    <message>
        <source>Virtual sensor deleted.</source>
        <translation>تم حذف المستشعر الافتراضي.</translation>
    </message>
    <message>
        <source>Runtime value applied.</source>
        <translation>تم تطبيق قيمة التشغيل.</translation>
    </message>
    <message>
        <source>Runtime values applied.</source>
        <translation>تم تطبيق قيم التشغيل.</translation>
    </message>
    <message>
        <source>Enter a number, such as 1.5</source>
        <translation>أدخل رقمًا، مثل 1.5</translation>
    </message>
</context>
<context>
    <name>module_watch::LocalSettingsWatch</name>
    <message>
        <source>Error fetching data</source>
        <translation>خطأ في جلب البيانات</translation>
    </message>
</context>
</TS>
