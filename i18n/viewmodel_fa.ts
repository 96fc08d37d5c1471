<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>ModuleDIn</name>
    <message>
        <source>Input %1</source>
        <translation>ورودی %1</translation>
    </message>
</context>
<context>
    <name>SimStatusFlags</name>
    <message>
        <source>N/A</source>
        <translation>نامشخص</translation>
    </message>
    <message>
        <source>0/15 (Unknown)</source>
        <translation>0/15 (نامعلوم)</translation>
    </message>
</context>
<context>
    <name>ModuleVM</name>
    <message>
        <source>Alarm</source>
        <translation>هشدار</translation>
    </message>
    <message>
        <source>Trouble</source>
        <translation>اشکال</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>عادی</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>آماده</translation>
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
    <message>
        <source>Unknown</source>
        <translation>نامشخص</translation>
    </message>
</context>
</TS>
