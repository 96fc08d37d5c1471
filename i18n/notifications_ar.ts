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
</TS>
