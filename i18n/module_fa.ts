<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>ModuleDetailsV2</name>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>History</source>
        <translation>تاریخچه</translation>
    </message>
    <message>
        <source>If-Then</source>
        <translation>اگر-آنگاه</translation>
    </message>
    <message>
        <source>Schedules</source>
        <translation>زمان‌بندی‌ها</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>سناریوها</translation>
    </message>
    <message>
        <source>No group</source>
        <translation>بدون گروه</translation>
    </message>
    <message>
        <source>All</source>
        <translation>همه</translation>
    </message>
    <message>
        <source>All groups</source>
        <translation>همه گروه‌ها</translation>
    </message>
    <message>
        <source>Manage groups</source>
        <translation>مدیریت گروه‌ها</translation>
    </message>
</context>
<context>
    <name>DeviceCard3</name>
    <message>
        <source>No data</source>
        <translation>داده‌ای نیست</translation>
    </message>
    <message>
        <source>Virtual sensor settings</source>
        <translation>تنظیمات سنسور مجازی</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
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
        <source>Unknown</source>
        <translation>نامشخص</translation>
    </message>
</context>
<context>
    <name>LegacySensorCard</name>
    <message>
        <source>Reservoir sensor</source>
        <translation>سنسور مخزن</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>فاصله</translation>
    </message>
</context>
<context>
    <name>SirenActiveBanner</name>
    <message>
        <source>Active</source>
        <translation>فعال</translation>
    </message>
    <message>
        <source>Alarm Siren</source>
        <translation>آژیر هشدار</translation>
    </message>
</context>
<context>
    <name>WSS_ON_OFF</name>
    <message>
        <source>Off</source>
        <translation>خاموش</translation>
    </message>
</context>
<context>
    <name>WSceneCard</name>
    <message>
        <source>Scene</source>
        <translation>سناریو</translation>
    </message>
</context>
<context>
    <name>ModuleDinsV</name>
    <message>
        <source>Inputs</source>
        <translation>ورودی‌ها</translation>
    </message>
    <message>
        <source>No inputs available</source>
        <translation>ورودی‌ای موجود نیست</translation>
    </message>
</context>
</TS>
