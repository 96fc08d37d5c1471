<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>ModuleDIn</name>
    <message>
        <source>Input %1</source>
        <translation>المدخل %1</translation>
    </message>
</context>
<context>
    <name>SimStatusFlags</name>
    <message>
        <source>N/A</source>
        <translation>غير متوفر</translation>
    </message>
    <message>
        <source>0/15 (Unknown)</source>
        <translation>0/15 (غير معروف)</translation>
    </message>
</context>
<context>
    <name>ModuleVM</name>
    <message>
        <source>Alarm</source>
        <translation>إنذار</translation>
    </message>
    <message>
        <source>Trouble</source>
        <translation>عطل</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>عادي</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>جاهز</translation>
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
    <message>
        <source>Unknown</source>
        <translation>غير معروف</translation>
    </message>
</context>
</TS>
