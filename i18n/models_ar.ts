<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>SensorType_t</name>
    <message>
        <source>Unknown</source>
        <translation>غير معروف</translation>
    </message>
    <message>
        <source>Temperature &amp; Humidity</source>
        <translation>درجة الحرارة والرطوبة</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>درجة الحرارة</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>الرطوبة</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>المسافة</translation>
    </message>
    <message>
        <source>Liter</source>
        <translation>لتر</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>اختبار</translation>
    </message>
</context>
<context>
    <name>SensorState2</name>
    <message>
        <source>Remote Err</source>
        <translation>خطأ اتصال بعيد</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>غير معروف</translation>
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
</context>
<context>
    <name>SSState</name>
    <message>
        <source>Unknown</source>
        <translation>غير معروف</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>غير مفعّل</translation>
    </message>
    <message>
        <source>Away</source>
        <translation>خارج المنزل</translation>
    </message>
    <message>
        <source>Stay</source>
        <translation>داخل المنزل</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>ليلي</translation>
    </message>
</context>
<context>
    <name>SSRuntimeState</name>
    <message>
        <source>Idle</source>
        <translation>عادي</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>إنذار</translation>
    </message>
    <message>
        <source>Trouble</source>
        <translation>عطل</translation>
    </message>
</context>
<context>
    <name>SSSensorType</name>
    <message>
        <source>Wired</source>
        <translation>سلكي</translation>
    </message>
    <message>
        <source>Wireless</source>
        <translation>لاسلكي</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>جهاز تحكم</translation>
    </message>
    <message>
        <source>Connected via cable to the module input</source>
        <translation>متصل بكابل بمدخل الوحدة</translation>
    </message>
    <message>
        <source>RF wireless sensor (433MHz)</source>
        <translation>حساس لاسلكي RF (433MHz)</translation>
    </message>
    <message>
        <source>RF remote control for arming/disarming</source>
        <translation>جهاز تحكم RF لتفعيل الإنذار وإلغائه</translation>
    </message>
</context>
<context>
    <name>SSSensorZone</name>
    <message>
        <source>Unknown</source>
        <translation>غير معروف</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>Perimeter</source>
        <translation>محيطي</translation>
    </message>
    <message>
        <source>Interior</source>
        <translation>داخلي</translation>
    </message>
    <message>
        <source>Fire 24h</source>
        <translation>حريق 24 ساعة</translation>
    </message>
    <message>
        <source>Panic 24h</source>
        <translation>ذعر 24 ساعة</translation>
    </message>
    <message>
        <source>Water/Flood 24h</source>
        <translation>مياه/فيضان 24 ساعة</translation>
    </message>
    <message>
        <source>Tamper 24h</source>
        <translation>عبث 24 ساعة</translation>
    </message>
</context>
<context>
    <name>SSRemoteAction</name>
    <message>
        <source>None</source>
        <translation>لا شيء</translation>
    </message>
    <message>
        <source>Disarm</source>
        <translation>إلغاء التفعيل</translation>
    </message>
    <message>
        <source>Arm Stay</source>
        <translation>تفعيل داخل المنزل</translation>
    </message>
    <message>
        <source>Arm Away</source>
        <translation>تفعيل خارج المنزل</translation>
    </message>
    <message>
        <source>Undefined</source>
        <translation>غير محدد</translation>
    </message>
</context>
<context>
    <name>SSSensor</name>
    <message>
        <source>Unnamed</source>
        <translation>بدون اسم</translation>
    </message>
</context>
<context>
    <name>ModuleSettingsLogic</name>
    <message>
        <source>N/A</source>
        <translation>غير متاح</translation>
    </message>
    <message>
        <source>%1d %2h %3m</source>
        <translation>%1 يوم %2 ساعة %3 دقيقة</translation>
    </message>
    <message>
        <source>%1h %2m</source>
        <translation>%1 ساعة %2 دقيقة</translation>
    </message>
    <message>
        <source>%1m %2s</source>
        <translation>%1 دقيقة %2 ثانية</translation>
    </message>
    <message>
        <source>%1s</source>
        <translation>%1 ثانية</translation>
    </message>
</context>
</TS>
