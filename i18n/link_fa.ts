<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>WsHub</name>
    <message>
        <source>Configuration is not available from %1</source>
        <translation>پیکربندی از %1 در دسترس نیست</translation>
    </message>
    <message>
        <source>No configuration received from %1</source>
        <translation>پیکربندی از %1 دریافت نشد</translation>
    </message>
    <message>
        <source>The new IP belongs to another device (%1)</source>
        <translation>IP جدید متعلق به دستگاه دیگری است (%1)</translation>
    </message>
    <message>
        <source>IP %1 belongs to another device (%2)</source>
        <translation>IP %1 متعلق به دستگاه دیگری است (%2)</translation>
    </message>
    <message>
        <source>Network scan error: %1</source>
        <translation>خطای جستجوی شبکه: %1</translation>
    </message>
</context>
</TS>
