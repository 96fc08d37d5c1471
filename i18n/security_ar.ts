<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>IRRemotesV</name>
    <message>
        <source>Code name</source>
        <translation>اسم الرمز</translation>
    </message>
    <message>
        <source>Device (optional)</source>
        <translation>الجهاز (اختياري)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>غير متوفر</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>الجهاز</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>البروتوكول</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>القيمة</translation>
    </message>
    <message>
        <source>Hash</source>
        <translation>البصمة</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>البتات</translation>
    </message>
    <message>
        <source>Raw samples</source>
        <translation>العينات الخام</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>التردد</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>IR remotes</source>
        <translation>أجهزة التحكم بالأشعة تحت الحمراء</translation>
    </message>
    <message>
        <source>Learn IR code</source>
        <translation>تعلّم رمز أشعة تحت حمراء</translation>
    </message>
    <message>
        <source>Waiting for an IR code...</source>
        <translation>بانتظار رمز أشعة تحت حمراء...</translation>
    </message>
    <message>
        <source>No IR codes stored. Learn codes from IR remotes first.</source>
        <translation>لا توجد رموز أشعة تحت حمراء محفوظة. تعلّم الرموز من أجهزة التحكم أولًا.</translation>
    </message>
    <message>
        <source>Last received IR code</source>
        <translation>آخر رمز أشعة تحت حمراء مستلم</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>إرسال</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Device info</source>
        <translation>معلومات الجهاز</translation>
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
        <source>IR code sent</source>
        <translation>تم إرسال رمز الأشعة تحت الحمراء</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>خطأ في الاتصال</translation>
    </message>
    <message>
        <source>IR receiver is not configured on this module.</source>
        <translation>لم يتم إعداد مستقبل الأشعة تحت الحمراء في هذه الوحدة.</translation>
    </message>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>لتغيير هذا الإعداد، اتصل بشبكة Wi‑Fi المحلية للجهاز</translation>
    </message>
    <message>
        <source>IR code learned</source>
        <translation>تم تعلّم رمز الأشعة تحت الحمراء</translation>
    </message>
    <message>
        <source>Save last IR code</source>
        <translation>حفظ آخر رمز أشعة تحت حمراء</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>تم الحفظ</translation>
    </message>
    <message>
        <source>Delete IR code?</source>
        <translation>حذف رمز الأشعة تحت الحمراء؟</translation>
    </message>
    <message>
        <source>IR code deleted</source>
        <translation>تم حذف رمز الأشعة تحت الحمراء</translation>
    </message>
</context>
<context>
    <name>RFCodeWaitingBanner</name>
    <message>
        <source>Waiting to receive code from sensor</source>
        <translation>في انتظار استلام الرمز من المستشعر</translation>
    </message>
    <message>
        <source>Press a button on your sensor or remote to detect it</source>
        <translation>اضغط زرًا على المستشعر أو جهاز التحكم لاكتشافه</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
</context>
<context>
    <name>RFConnectionErrorBanner</name>
    <message>
        <source>Module connection error. Make sure you're connected to the same WiFi network as the module.</source>
        <translation>خطأ في الاتصال بالوحدة. تأكد من اتصالك بنفس شبكة WiFi الخاصة بالوحدة.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
</context>
<context>
    <name>RFSensorCard</name>
    <message>
        <source>Undefined</source>
        <translation>غير محدد</translation>
    </message>
    <message>
        <source>Zone:</source>
        <translation>المنطقة:</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>المدخل</translation>
    </message>
    <message>
        <source>Command:</source>
        <translation>الأمر:</translation>
    </message>
    <message>
        <source>Unnamed</source>
        <translation>بدون اسم</translation>
    </message>
    <message>
        <source>Code:</source>
        <translation>الرمز:</translation>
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
        <translation>المستشعر معطل ولن يطلق الإنذار</translation>
    </message>
    <message>
        <source>For doors and windows. Active in all armed modes</source>
        <translation>للأبواب والنوافذ. نشط في جميع أوضاع التفعيل</translation>
    </message>
    <message>
        <source>Bypassed in Stay mode</source>
        <translation>يتم تجاوزه في وضع البقاء</translation>
    </message>
    <message>
        <source>Always active (24h fire)</source>
        <translation>نشط دائمًا (حريق 24 ساعة)</translation>
    </message>
    <message>
        <source>Always active (24h panic). Siren is off by default</source>
        <translation>نشط دائمًا (ذعر 24 ساعة). صفارة الإنذار متوقفة افتراضيًا</translation>
    </message>
    <message>
        <source>Always active (24h flood)</source>
        <translation>نشط دائمًا (فيضان 24 ساعة)</translation>
    </message>
    <message>
        <source>Always active (24h tamper)</source>
        <translation>نشط دائمًا (عبث 24 ساعة)</translation>
    </message>
    <message>
        <source>Arm in Away mode</source>
        <translation>التفعيل في وضع الغياب</translation>
    </message>
    <message>
        <source>Arm in Stay mode</source>
        <translation>التفعيل في وضع البقاء</translation>
    </message>
    <message>
        <source>Disarm the security system</source>
        <translation>إلغاء تفعيل النظام الأمني</translation>
    </message>
    <message>
        <source>Edit Command</source>
        <translation>تعديل الأمر</translation>
    </message>
    <message>
        <source>Edit Sensor</source>
        <translation>تعديل المستشعر</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>المدخل</translation>
    </message>
    <message>
        <source>Code:</source>
        <translation>الرمز:</translation>
    </message>
    <message>
        <source>Command Name</source>
        <translation>اسم الأمر</translation>
    </message>
    <message>
        <source>Sensor Name</source>
        <translation>اسم المستشعر</translation>
    </message>
    <message>
        <source>e.g. Main Remote, Bedroom</source>
        <translation>مثال: جهاز التحكم الرئيسي، غرفة النوم</translation>
    </message>
    <message>
        <source>e.g. Front Door, Living Room</source>
        <translation>مثال: الباب الأمامي، غرفة المعيشة</translation>
    </message>
    <message>
        <source>Zone</source>
        <translation>المنطقة</translation>
    </message>
    <message>
        <source>Choose when this sensor should trigger an alarm</source>
        <translation>اختر متى يجب أن يطلق هذا المستشعر الإنذار</translation>
    </message>
    <message>
        <source>Siren</source>
        <translation>صفارة الإنذار</translation>
    </message>
    <message>
        <source>Enable siren for this zone</source>
        <translation>تفعيل صفارة الإنذار لهذه المنطقة</translation>
    </message>
    <message>
        <source>Chime</source>
        <translation>جرس</translation>
    </message>
    <message>
        <source>Play chime when the zone triggers</source>
        <translation>تشغيل الجرس عند تنشيط المنطقة</translation>
    </message>
    <message>
        <source>Command to security system</source>
        <translation>الأمر إلى النظام الأمني</translation>
    </message>
    <message>
        <source>Choose what action this button will perform</source>
        <translation>اختر الإجراء الذي سينفذه هذا الزر</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Name cannot be empty</source>
        <translation>لا يمكن أن يكون الاسم فارغًا</translation>
    </message>
    <message>
        <source>Name must be at most 16 characters</source>
        <translation>يجب ألا يتجاوز الاسم 16 حرفًا</translation>
    </message>
    <message>
        <source>Please fill in the required fields</source>
        <translation>يرجى ملء الحقول المطلوبة</translation>
    </message>
    <message>
        <source>Zone cannot be empty</source>
        <translation>لا يمكن أن تكون المنطقة فارغة</translation>
    </message>
    <message>
        <source>Command cannot be empty</source>
        <translation>لا يمكن أن يكون الأمر فارغًا</translation>
    </message>
</context>
<context>
    <name>RFSensorsEmptyState</name>
    <message>
        <source>You haven't added any sensors yet</source>
        <translation>لم تقم بإضافة أي مستشعرات بعد</translation>
    </message>
    <message>
        <source>Add sensors and remotes to configure your alarm system</source>
        <translation>أضف المستشعرات وأجهزة التحكم لإعداد نظام الإنذار</translation>
    </message>
    <message>
        <source>Add Sensor</source>
        <translation>إضافة مستشعر</translation>
    </message>
</context>
<context>
    <name>RFSensorsV</name>
    <message>
        <source>Security Zones &amp; Keyfobs</source>
        <translation>المناطق الأمنية وأجهزة التحكم</translation>
    </message>
    <message>
        <source>Add Sensor</source>
        <translation>إضافة مستشعر</translation>
    </message>
    <message>
        <source>This sensor was previously added with the name</source>
        <translation>تمت إضافة هذا المستشعر سابقًا بالاسم</translation>
    </message>
    <message>
        <source>Sensor not found</source>
        <translation>لم يتم العثور على المستشعر</translation>
    </message>
    <message>
        <source>Delete sensor?</source>
        <translation>حذف المستشعر؟</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>خطأ في الاتصال</translation>
    </message>
</context>
<context>
    <name>RFSignalsV</name>
    <message>
        <source>RF Code</source>
        <translation>رمز RF</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>الرمز</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>الجهاز</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>RF code is required</source>
        <translation>رمز RF مطلوب</translation>
    </message>
    <message>
        <source>RF Signals</source>
        <translation>إشارات RF</translation>
    </message>
    <message>
        <source>RF receiver is not configured</source>
        <translation>مستقبل RF غير مهيأ</translation>
    </message>
    <message>
        <source>Last RF</source>
        <translation>آخر RF</translation>
    </message>
    <message>
        <source>No capture</source>
        <translation>لا يوجد التقاط</translation>
    </message>
    <message>
        <source>Saved as </source>
        <translation>محفوظ باسم </translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>تم الحفظ</translation>
    </message>
    <message>
        <source>Save last</source>
        <translation>حفظ الأخير</translation>
    </message>
    <message>
        <source>No RF codes saved. Receive a code and save it.</source>
        <translation>لا توجد رموز RF محفوظة. استقبل رمزًا واحفظه.</translation>
    </message>
    <message>
        <source>Code </source>
        <translation>الرمز </translation>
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
        <source>Connection error</source>
        <translation>خطأ في الاتصال</translation>
    </message>
    <message>
        <source>RF code saved</source>
        <translation>تم حفظ رمز RF</translation>
    </message>
    <message>
        <source>Delete %1?</source>
        <translation>حذف %1؟</translation>
    </message>
    <message>
        <source>RF code deleted</source>
        <translation>تم حذف رمز RF</translation>
    </message>
    <message>
        <source>No RF code received yet</source>
        <translation>لم يتم استلام أي رمز RF بعد</translation>
    </message>
    <message>
        <source>Received just now</source>
        <translation>تم الاستلام للتو</translation>
    </message>
    <message>
        <source>Received %1s ago</source>
        <translation>تم الاستلام قبل %1 ث</translation>
    </message>
    <message>
        <source>Received %1m ago</source>
        <translation>تم الاستلام قبل %1 د</translation>
    </message>
    <message>
        <source>Received %1h ago</source>
        <translation>تم الاستلام قبل %1 س</translation>
    </message>
    <message>
        <source>Received %1d ago</source>
        <translation>تم الاستلام قبل %1 ي</translation>
    </message>
</context>
<context>
    <name>SSSettingsV</name>
    <message>
        <source>Alarm Settings</source>
        <translation>إعدادات الإنذار</translation>
    </message>
    <message>
        <source>Alarm Duration (Seconds)</source>
        <translation>مدة الإنذار (ثوانٍ)</translation>
    </message>
    <message>
        <source>Same sensor notification timeout (Seconds)</source>
        <translation>مهلة إشعار المستشعر نفسه (ثوانٍ)</translation>
    </message>
    <message>
        <source>Alarm Status</source>
        <translation>حالة الإنذار</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Security settings</source>
        <translation>إعدادات الأمان</translation>
    </message>
    <message>
        <source>Error getting information</source>
        <translation>خطأ في جلب المعلومات</translation>
    </message>
    <message>
        <source>Error setting module</source>
        <translation>خطأ في ضبط الوحدة</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>تم الحفظ</translation>
    </message>
</context>
<context>
    <name>SelectWiredInputDialog</name>
    <message>
        <source>Select input</source>
        <translation>اختر المدخل</translation>
    </message>
    <message>
        <source>Select which wired input to use for this sensor</source>
        <translation>اختر المدخل السلكي الذي سيستخدمه هذا المستشعر</translation>
    </message>
    <message>
        <source>Input %1</source>
        <translation>المدخل %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>اختيار</translation>
    </message>
</context>
<context>
    <name>SensorTypeDialog</name>
    <message>
        <source>Input type</source>
        <translation>نوع المدخل</translation>
    </message>
    <message>
        <source>Choose the type of sensor you want to add</source>
        <translation>اختر نوع المستشعر الذي تريد إضافته</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
</context>
</TS>
