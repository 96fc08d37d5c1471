<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>SensorType_t</name>
    <message>
        <source>Unknown</source>
        <translation>نامشخص</translation>
    </message>
    <message>
        <source>Temperature &amp; Humidity</source>
        <translation>دما و رطوبت</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>دما</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>رطوبت</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>فاصله</translation>
    </message>
    <message>
        <source>Liter</source>
        <translation>لیتر</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>تست</translation>
    </message>
</context>
<context>
    <name>SensorState2</name>
    <message>
        <source>Remote Err</source>
        <translation>خطای ارتباط راه دور</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>نامشخص</translation>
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
        <translation>پیدا نشد</translation>
    </message>
</context>
<context>
    <name>SSState</name>
    <message>
        <source>Unknown</source>
        <translation>نامشخص</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>غیرفعال</translation>
    </message>
    <message>
        <source>Away</source>
        <translation>بیرون از خانه</translation>
    </message>
    <message>
        <source>Stay</source>
        <translation>در خانه</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>شب</translation>
    </message>
</context>
<context>
    <name>SSRuntimeState</name>
    <message>
        <source>Idle</source>
        <translation>عادی</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>هشدار</translation>
    </message>
    <message>
        <source>Trouble</source>
        <translation>اشکال</translation>
    </message>
</context>
<context>
    <name>SSSensorType</name>
    <message>
        <source>Wired</source>
        <translation>سیمی</translation>
    </message>
    <message>
        <source>Wireless</source>
        <translation>بی‌سیم</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>ریموت</translation>
    </message>
    <message>
        <source>Connected via cable to the module input</source>
        <translation>با کابل به ورودی ماژول متصل است</translation>
    </message>
    <message>
        <source>RF wireless sensor (433MHz)</source>
        <translation>حسگر بی‌سیم RF (433MHz)</translation>
    </message>
    <message>
        <source>RF remote control for arming/disarming</source>
        <translation>ریموت RF برای فعال و غیرفعال کردن دزدگیر</translation>
    </message>
</context>
<context>
    <name>SSSensorZone</name>
    <message>
        <source>Unknown</source>
        <translation>نامشخص</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>خاموش</translation>
    </message>
    <message>
        <source>Perimeter</source>
        <translation>محیطی</translation>
    </message>
    <message>
        <source>Interior</source>
        <translation>داخلی</translation>
    </message>
    <message>
        <source>Fire 24h</source>
        <translation>آتش ۲۴ ساعته</translation>
    </message>
    <message>
        <source>Panic 24h</source>
        <translation>اضطراری ۲۴ ساعته</translation>
    </message>
    <message>
        <source>Water/Flood 24h</source>
        <translation>آب/سیل ۲۴ ساعته</translation>
    </message>
    <message>
        <source>Tamper 24h</source>
        <translation>دستکاری ۲۴ ساعته</translation>
    </message>
</context>
<context>
    <name>SSRemoteAction</name>
    <message>
        <source>None</source>
        <translation>هیچ</translation>
    </message>
    <message>
        <source>Disarm</source>
        <translation>غیرفعال‌سازی</translation>
    </message>
    <message>
        <source>Arm Stay</source>
        <translation>فعال‌سازی در خانه</translation>
    </message>
    <message>
        <source>Arm Away</source>
        <translation>فعال‌سازی بیرون از خانه</translation>
    </message>
    <message>
        <source>Undefined</source>
        <translation>تعریف‌نشده</translation>
    </message>
</context>
<context>
    <name>SSSensor</name>
    <message>
        <source>Unnamed</source>
        <translation>بی‌نام</translation>
    </message>
</context>
<context>
    <name>ModuleSettingsLogic</name>
    <message>
        <source>N/A</source>
        <translation>نامشخص</translation>
    </message>
    <message>
        <source>%1d %2h %3m</source>
        <translation>%1 روز %2 ساعت %3 دقیقه</translation>
    </message>
    <message>
        <source>%1h %2m</source>
        <translation>%1 ساعت %2 دقیقه</translation>
    </message>
    <message>
        <source>%1m %2s</source>
        <translation>%1 دقیقه %2 ثانیه</translation>
    </message>
    <message>
        <source>%1s</source>
        <translation>%1 ثانیه</translation>
    </message>
</context>
</TS>
