<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>Errors</name>
    <message>
        <source>The firmware server address is not https</source>
        <translation>آدرس سرور فریم‌ور https نیست</translation>
    </message>
    <message>
        <source>Module connection unavailable</source>
        <translation>اتصال به ماژول در دسترس نیست</translation>
    </message>
    <message>
        <source>The module's settings could not be read</source>
        <translation>تنظیمات ماژول خوانده نشد</translation>
    </message>
    <message>
        <source>No stored configuration for this module</source>
        <translation>پیکربندی ذخیره‌شده‌ای برای این ماژول وجود ندارد</translation>
    </message>
    <message>
        <source>No sensor with this ID</source>
        <translation>حسگری با این شناسه وجود ندارد</translation>
    </message>
    <message>
        <source>Local sign-in unavailable</source>
        <translation>ورود محلی در دسترس نیست</translation>
    </message>
</context>
<context>
    <name>SpecialModeDialog</name>
    <message>
        <source>DEMO</source>
        <translation>نمایشی</translation>
    </message>
    <message>
        <source>OFFLINE</source>
        <translation>آفلاین</translation>
    </message>
</context>
</TS>
