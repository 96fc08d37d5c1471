<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>NotificationSettingsState</name>
    <message>
        <source>Alarm Triggered</source>
        <translation>تم تشغيل الإنذار</translation>
    </message>
    <message>
        <source>Alarm Armed</source>
        <translation>تم تفعيل الإنذار</translation>
    </message>
    <message>
        <source>Alarm Disarmed</source>
        <translation>تم إلغاء تفعيل الإنذار</translation>
    </message>
    <message>
        <source>Run schedule</source>
        <translation>تشغيل الجدول</translation>
    </message>
    <message>
        <source>Schedule Recovered</source>
        <translation>تمت استعادة الجدول</translation>
    </message>
    <message>
        <source>IFTTT task executed</source>
        <translation>تم تنفيذ مهمة IFTTT</translation>
    </message>
    <message>
        <source>Push Notification</source>
        <translation>إشعار فوري</translation>
    </message>
    <message>
        <source>Instant alerts to your phone</source>
        <translation>تنبيهات فورية إلى هاتفك</translation>
    </message>
    <message>
        <source>Cloud SMS</source>
        <translation>رسالة SMS سحابية</translation>
    </message>
    <message>
        <source>SMS via cloud server (uses credit)</source>
        <translation>رسالة SMS عبر الخادم السحابي (تستهلك الرصيد)</translation>
    </message>
    <message>
        <source>Cloud Call</source>
        <translation>مكالمة سحابية</translation>
    </message>
    <message>
        <source>Voice call via cloud server (uses credit)</source>
        <translation>مكالمة صوتية عبر الخادم السحابي (تستهلك الرصيد)</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>رسالة SMS</translation>
    </message>
    <message>
        <source>Direct SMS via the device SIM.</source>
        <translation>رسالة SMS مباشرة عبر شريحة الجهاز.</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>مكالمة</translation>
    </message>
    <message>
        <source>Direct call via the device SIM.</source>
        <translation>مكالمة مباشرة عبر شريحة الجهاز.</translation>
    </message>
    <message>
        <source>Loading settings…</source>
        <translation>جارٍ تحميل الإعدادات…</translation>
    </message>
    <message>
        <source>Unavailable. Check the connection and retry.</source>
        <translation>غير متاح. تحقق من الاتصال وأعد المحاولة.</translation>
    </message>
    <message>
        <source>Connect locally to manage this setting.</source>
        <translation>اتصل محليًا لإدارة هذا الإعداد.</translation>
    </message>
    <message>
        <source>Only the device owner can manage this setting.</source>
        <translation>يمكن لمالك الجهاز فقط إدارة هذا الإعداد.</translation>
    </message>
    <message>
        <source>Could not load this setting. Retry.</source>
        <translation>تعذر تحميل هذا الإعداد. أعد المحاولة.</translation>
    </message>
    <message>
        <source>No route is currently available.</source>
        <translation>لا يتوفر أي مسار حاليًا.</translation>
    </message>
    <message>
        <source>Cloud notification settings are unavailable. Reload and try again.</source>
        <translation>إعدادات الإشعارات السحابية غير متاحة. أعد التحميل وحاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Direct SIM settings are not loaded. Reload and try again.</source>
        <translation>لم يتم تحميل إعدادات الشريحة المباشرة. أعد التحميل وحاول مرة أخرى.</translation>
    </message>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>لتغيير هذا الإعداد، اتصل بشبكة Wi‑Fi المحلية للجهاز</translation>
    </message>
    <message>
        <source>Direct SIM settings are currently unavailable.</source>
        <translation>إعدادات الشريحة المباشرة غير متاحة حاليًا.</translation>
    </message>
    <message>
        <source>Some changes may have been applied. Settings were reloaded; review them before trying again.</source>
        <translation>ربما تم تطبيق بعض التغييرات. تمت إعادة تحميل الإعدادات؛ راجعها قبل المحاولة مرة أخرى.</translation>
    </message>
    <message>
        <source>Error saving changes</source>
        <translation>خطأ في حفظ التغييرات</translation>
    </message>
</context>
<context>
    <name>SupportStatus</name>
    <message>
        <source>Received</source>
        <translation>تم الاستلام</translation>
    </message>
    <message>
        <source>In progress</source>
        <translation>قيد المعالجة</translation>
    </message>
    <message>
        <source>Waiting for you</source>
        <translation>بانتظارك</translation>
    </message>
    <message>
        <source>Resolved</source>
        <translation>تم الحل</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>مغلق</translation>
    </message>
</context>
<context>
    <name>SupportCategory</name>
    <message>
        <source>Account and access</source>
        <translation>الحساب والوصول</translation>
    </message>
    <message>
        <source>App or website</source>
        <translation>التطبيق أو الموقع</translation>
    </message>
    <message>
        <source>Connectivity</source>
        <translation>الاتصال</translation>
    </message>
    <message>
        <source>Device problem</source>
        <translation>مشكلة في الجهاز</translation>
    </message>
    <message>
        <source>General help</source>
        <translation>مساعدة عامة</translation>
    </message>
</context>
</TS>
