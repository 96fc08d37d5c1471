<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>WsHub</name>
    <message>
        <source>Configuration is not available from %1</source>
        <translation>التهيئة غير متاحة من %1</translation>
    </message>
    <message>
        <source>No configuration received from %1</source>
        <translation>لم يتم استلام تهيئة من %1</translation>
    </message>
    <message>
        <source>The new IP belongs to another device (%1)</source>
        <translation>عنوان IP الجديد يعود إلى جهاز آخر (%1)</translation>
    </message>
    <message>
        <source>IP %1 belongs to another device (%2)</source>
        <translation>عنوان IP‏%1 يعود إلى جهاز آخر (%2)</translation>
    </message>
    <message>
        <source>Network scan error: %1</source>
        <translation>خطأ في البحث عن الشبكة: %1</translation>
    </message>
</context>
</TS>
