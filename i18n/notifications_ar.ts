<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>EventsV</name>
    <message>
        <source> became </source>
        <translation> أصبح </translation>
    </message>
    <message>
        <source> executed</source>
        <translation> نُفّذ</translation>
    </message>
    <message>
        <source> resumed after power loss</source>
        <translation> استُؤنف بعد انقطاع الكهرباء</translation>
    </message>
    <message>
        <source> triggered</source>
        <translation> انطلق</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>الإجراء</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>نشط</translation>
    </message>
    <message>
        <source>Activity</source>
        <translation>النشاط</translation>
    </message>
    <message>
        <source>Alarm armed</source>
        <translation>تم تفعيل الإنذار</translation>
    </message>
    <message>
        <source>Alarm disarmed</source>
        <translation>تم إلغاء تفعيل الإنذار</translation>
    </message>
    <message>
        <source>All</source>
        <translation>الكل</translation>
    </message>
    <message>
        <source>Android app</source>
        <translation>تطبيق أندرويد</translation>
    </message>
    <message>
        <source>App</source>
        <translation>التطبيق</translation>
    </message>
    <message>
        <source>Automatic control</source>
        <translation>التحكم التلقائي</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>مسح</translation>
    </message>
    <message>
        <source>Cloud SMS could not be sent</source>
        <translation>تعذّر إرسال رسالة SMS السحابية</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأكيد</translation>
    </message>
    <message>
        <source>Device booted</source>
        <translation>تم تشغيل الجهاز</translation>
    </message>
    <message>
        <source>Device offline</source>
        <translation>الجهاز غير متصل</translation>
    </message>
    <message>
        <source>Device online</source>
        <translation>الجهاز متصل</translation>
    </message>
    <message>
        <source>Device rebooted</source>
        <translation>أُعيد تشغيل الجهاز</translation>
    </message>
    <message>
        <source>Entity</source>
        <translation>العنصر</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>الأحداث</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>تصفية</translation>
    </message>
    <message>
        <source>IFTT</source>
        <translation>IFTT</translation>
    </message>
    <message>
        <source>IFTTT task executed</source>
        <translation>نُفّذت مهمة IFTTT</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>غير نشط</translation>
    </message>
    <message>
        <source>Input </source>
        <translation>المدخل </translation>
    </message>
    <message>
        <source>Local connection</source>
        <translation>اتصال محلي</translation>
    </message>
    <message>
        <source>Local web interface</source>
        <translation>واجهة الويب المحلية</translation>
    </message>
    <message>
        <source>MQTT</source>
        <translation>MQTT</translation>
    </message>
    <message>
        <source>Modbus</source>
        <translation>Modbus</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>لا توجد بيانات</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>On</source>
        <translation>تشغيل</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>المخرج</translation>
    </message>
    <message>
        <source>Physical input</source>
        <translation>مدخل فعلي</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>البرامج</translation>
    </message>
    <message>
        <source>RF remote</source>
        <translation>جهاز تحكم RF</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Remote connection</source>
        <translation>اتصال عن بُعد</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>رسالة SMS</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>المشاهد</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>الجدول</translation>
    </message>
    <message>
        <source>Schedule </source>
        <translation>الجدول </translation>
    </message>
    <message>
        <source>Security</source>
        <translation>الأمان</translation>
    </message>
    <message>
        <source>Siren off</source>
        <translation>إيقاف صفارة الإنذار</translation>
    </message>
    <message>
        <source>Siren on</source>
        <translation>تشغيل صفارة الإنذار</translation>
    </message>
    <message>
        <source>System</source>
        <translation>النظام</translation>
    </message>
    <message>
        <source>User</source>
        <translation>المستخدم</translation>
    </message>
    <message>
        <source>Web app</source>
        <translation>تطبيق الويب</translation>
    </message>
    <message>
        <source>Windows app</source>
        <translation>تطبيق ويندوز</translation>
    </message>
    <message>
        <source>Zone </source>
        <translation>المنطقة </translation>
    </message>
    <message>
        <source>iOS app</source>
        <translation>تطبيق iOS</translation>
    </message>
</context>
<context>
    <name>NotificationsV</name>
    <message>
        <source>Device, support, and account updates will appear here.</source>
        <translation>ستظهر هنا تحديثات الأجهزة والدعم والحساب.</translation>
    </message>
    <message>
        <source>Load more</source>
        <translation>تحميل المزيد</translation>
    </message>
    <message>
        <source>Mark all read</source>
        <translation>قراءة الكل</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>الإشعارات</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>You're all caught up</source>
        <translation>لقد اطلعت على كل شيء</translation>
    </message>
</context>
<context>
    <name>DirectRuleEditorSheet</name>
    <message>
        <source>0 = keep connected</source>
        <translation>0 = إبقاء الاتصال</translation>
    </message>
    <message>
        <source>Add phone numbers that are allowed to call the device.</source>
        <translation>أضف أرقام الهواتف المسموح لها بالاتصال بالجهاز.</translation>
    </message>
    <message>
        <source>Call duration (seconds)</source>
        <translation>مدة المكالمة (بالثواني)</translation>
    </message>
    <message>
        <source>Call duration must be between 0 and 65535 seconds.</source>
        <translation>يجب أن تكون مدة المكالمة بين 0 و65535 ثانية.</translation>
    </message>
    <message>
        <source>Select at least one SIM user for direct channels.</source>
        <translation>اختر مستخدم SIM واحدًا على الأقل للقنوات المباشرة.</translation>
    </message>
</context>
<context>
    <name>NotificationService</name>
    <message>
        <source>Could not initialize notifications</source>
        <translation>تعذّر تهيئة الإشعارات</translation>
    </message>
</context>
<context>
    <name>NotificationSettingsV</name>
    <message>
        <source>Alarm Siren</source>
        <translation>صفارة الإنذار</translation>
    </message>
    <message>
        <source>Alarm Status Change</source>
        <translation>تغيّر حالة الإنذار</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>مكالمة</translation>
    </message>
    <message>
        <source>Error getting information</source>
        <translation>خطأ في جلب المعلومات</translation>
    </message>
    <message>
        <source>Notification Settings</source>
        <translation>إعدادات الإشعارات</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>تذكير</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>رسالة نصية</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>تم الحفظ</translation>
    </message>
</context>
<context>
    <name>NotificationSettingsV2</name>
    <message>
        <source>Alert Rules</source>
        <translation>قواعد التنبيه</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>السحابة</translation>
    </message>
    <message>
        <source>Cloud notifications</source>
        <translation>إشعارات السحابة</translation>
    </message>
    <message>
        <source>Configure which notification channels to use for each alert type. Channels marked with $ use credit.</source>
        <translation>حدّد قنوات الإشعارات المستخدمة لكل نوع تنبيه. القنوات المميزة بـ $ تستهلك الرصيد.</translation>
    </message>
    <message>
        <source>Could not load this setting. Retry.</source>
        <translation>تعذّر تحميل هذا الإعداد. أعد المحاولة.</translation>
    </message>
    <message>
        <source>Current Balance</source>
        <translation>الرصيد الحالي</translation>
    </message>
    <message>
        <source>Direct SIM notifications</source>
        <translation>إشعارات SIM المباشرة</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطأ</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>جارٍ التحميل…</translation>
    </message>
    <message>
        <source>Manage locally</source>
        <translation>الإدارة محليًا</translation>
    </message>
    <message>
        <source>Notification Settings</source>
        <translation>إعدادات الإشعارات</translation>
    </message>
    <message>
        <source>Only the device owner can manage this setting.</source>
        <translation>يمكن لمالك الجهاز فقط إدارة هذا الإعداد.</translation>
    </message>
    <message>
        <source>Owner only</source>
        <translation>المالك فقط</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>SIM</source>
        <translation>شريحة SIM</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Toman</source>
        <translation>تومان</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>غير متاح</translation>
    </message>
</context>
<context>
    <name>EventActorLabel</name>
    <message>
        <source>Unknown</source>
        <translation>غير معروف</translation>
    </message>
</context>
</TS>
