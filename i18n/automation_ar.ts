<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>AC_t</name>
    <message>
        <source>N/A</source>
        <translation>غير متوفر</translation>
    </message>
    <message>
        <source>Bang-Bang</source>
        <translation>بانج-بانج</translation>
    </message>
    <message>
        <source>PID</source>
        <translation>PID</translation>
    </message>
</context>
<context>
    <name>IfDIO</name>
    <message>
        <source>For more than %1 seconds </source>
        <translation>لأكثر من %1 ثانية </translation>
    </message>
    <message>
        <source>Invalid type</source>
        <translation>نوع غير صالح</translation>
    </message>
    <message>
        <source>more than</source>
        <translation>أكثر من</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>أقل من</translation>
    </message>
    <message>
        <source>on</source>
        <translation>تشغيل</translation>
    </message>
    <message>
        <source>off</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>Input %1 was %2 </source>
        <translation>المدخل %1 كان %2 </translation>
    </message>
    <message>
        <source>Output %1 was %2 </source>
        <translation>المخرج %1 كان %2 </translation>
    </message>
    <message>
        <source>Temperature is %1 %2</source>
        <translation>درجة الحرارة %1 %2</translation>
    </message>
    <message>
        <source>Humidity is %1 %2</source>
        <translation>الرطوبة %1 %2</translation>
    </message>
    <message>
        <source>Level meter is %1 %2</source>
        <translation>مقياس المستوى %1 %2</translation>
    </message>
    <message>
        <source>Sensor %1</source>
        <translation>المستشعر %1</translation>
    </message>
    <message>
        <source>%1 %2 is %3 %4</source>
        <translation>%1 %2 %3 %4</translation>
    </message>
    <message>
        <source>Internet is %1</source>
        <translation>الإنترنت %1</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>Security mode is %1</source>
        <translation>وضع الأمان هو %1</translation>
    </message>
    <message>
        <source>Security runtime is %1</source>
        <translation>حالة تشغيل الأمان هي %1</translation>
    </message>
</context>
<context>
    <name>IfIR</name>
    <message>
        <source>IR remote code #%1 received</source>
        <translation>تم استقبال رمز الريموت IR #%1</translation>
    </message>
    <message>
        <source>IR remote hash %1 received</source>
        <translation>تم استقبال بصمة الريموت IR %1</translation>
    </message>
</context>
<context>
    <name>IfRF</name>
    <message>
        <source>RF %1 triggered</source>
        <translation>RF %1 تم تشغيله</translation>
    </message>
    <message>
        <source>RF remote code %1 received</source>
        <translation>تم استقبال رمز الريموت RF %1</translation>
    </message>
    <message>
        <source>RF RF trigger triggered</source>
        <translation>RF RF trigger تم تشغيله</translation>
    </message>
</context>
<context>
    <name>IfTimeRange</name>
    <message>
        <source>Sat</source>
        <translation>سبت</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>أحد</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>اثن</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>ثلا</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>أرب</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>خمي</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>جمع</translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation>كل يوم</translation>
    </message>
    <message>
        <source>Time is NOT between %1 and %2 on %3</source>
        <translation>الوقت ليس بين %1 و%2 في %3</translation>
    </message>
    <message>
        <source>Time is between %1 and %2 on %3</source>
        <translation>الوقت بين %1 و%2 في %3</translation>
    </message>
</context>
<context>
    <name>ScheduleM</name>
    <message>
        <source>Sa</source>
        <translation>سبت</translation>
    </message>
    <message>
        <source>Su</source>
        <translation>أحد</translation>
    </message>
    <message>
        <source>Mo</source>
        <translation>اثنين</translation>
    </message>
    <message>
        <source>Tu</source>
        <translation>ثلاثاء</translation>
    </message>
    <message>
        <source>We</source>
        <translation>أربعاء</translation>
    </message>
    <message>
        <source>Th</source>
        <translation>خميس</translation>
    </message>
    <message>
        <source>Fr</source>
        <translation>جمعة</translation>
    </message>
    <message>
        <source>Select days</source>
        <translation>اختر الأيام</translation>
    </message>
    <message>
        <source>Select times</source>
        <translation>اختر الأوقات</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>يوم واحد</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 أيام</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>ساعة واحدة</translation>
    </message>
    <message>
        <source>%1 hours</source>
        <translation>%1 ساعات</translation>
    </message>
    <message>
        <source>1 minute</source>
        <translation>دقيقة واحدة</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 دقائق</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>ثانية واحدة</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 ثواني</translation>
    </message>
    <message>
        <source> and </source>
        <translation> و </translation>
    </message>
</context>
<context>
    <name>ThenBase</name>
    <message>
        <source>Auto message</source>
        <translation>رسالة تلقائية</translation>
    </message>
</context>
<context>
    <name>ThenCall</name>
    <message>
        <source>Keep connected</source>
        <translation>إبقاء الاتصال</translation>
    </message>
    <message>
        <source>Missed call alert</source>
        <translation>تنبيه بمكالمة فائتة</translation>
    </message>
    <message>
        <source>Call %1</source>
        <translation>الاتصال بـ %1</translation>
    </message>
</context>
<context>
    <name>ThenCloudSms</name>
    <message>
        <source>Cloud SMS</source>
        <translation>رسالة سحابية</translation>
    </message>
</context>
<context>
    <name>ThenDelay</name>
    <message>
        <source>Wait for %1 seconds</source>
        <translation>انتظر %1 ثانية</translation>
    </message>
</context>
<context>
    <name>ThenIRSend</name>
    <message>
        <source>Send IR code %1</source>
        <translation>إرسال رمز IR %1</translation>
    </message>
</context>
<context>
    <name>ThenNotify</name>
    <message>
        <source>Send notification</source>
        <translation>إرسال إشعار</translation>
    </message>
</context>
<context>
    <name>ThenScene</name>
    <message>
        <source>Scenario %1</source>
        <translation>السيناريو %1</translation>
    </message>
    <message>
        <source>Run scenario %1</source>
        <translation>تشغيل السيناريو %1</translation>
    </message>
</context>
<context>
    <name>ThenSched</name>
    <message>
        <source>Schedule %1</source>
        <translation>الجدول %1</translation>
    </message>
    <message>
        <source>Run schedule %1</source>
        <translation>تشغيل الجدول %1</translation>
    </message>
</context>
<context>
    <name>ThenSecurityState</name>
    <message>
        <source>Security</source>
        <translation>الأمان</translation>
    </message>
</context>
<context>
    <name>ThenSms</name>
    <message>
        <source>Send SMS to %1</source>
        <translation>إرسال رسالة نصية إلى %1</translation>
    </message>
</context>
<context>
    <name>ThenSwitch</name>
    <message>
        <source>Output</source>
        <translation>الإخراج</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>المخرج %1</translation>
    </message>
    <message>
        <source>Toggle output %1</source>
        <translation>تبديل المخرج %1</translation>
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
        <source>Turn output %1 %2</source>
        <translation>تشغيل المخرج %1 %2</translation>
    </message>
    <message>
        <source>for %1 seconds</source>
        <translation>لمدة %1 ثانية</translation>
    </message>
    <message>
        <source>after %1 seconds delay</source>
        <translation>بعد تأخير %1 ثانية</translation>
    </message>
</context>
<context>
    <name>ZoneM</name>
    <message>
        <source>On</source>
        <translation>تشغيل</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>%1 min %2</source>
        <translation>%1 دقيقة %2</translation>
    </message>
    <message>
        <source>After %1, %2 %3</source>
        <translation>بعد %1، %2 %3</translation>
    </message>
</context>
</TS>
