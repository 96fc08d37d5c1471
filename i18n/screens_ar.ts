<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>Errors</name>
    <message>
        <source>The firmware server address is not https</source>
        <translation>عنوان خادم البرنامج الثابت ليس https</translation>
    </message>
    <message>
        <source>Module connection unavailable</source>
        <translation>الاتصال بالوحدة غير متاح</translation>
    </message>
    <message>
        <source>The module's settings could not be read</source>
        <translation>تعذّرت قراءة إعدادات الوحدة</translation>
    </message>
    <message>
        <source>No stored configuration for this module</source>
        <translation>لا توجد إعدادات محفوظة لهذه الوحدة</translation>
    </message>
    <message>
        <source>No sensor with this ID</source>
        <translation>لا يوجد مستشعر بهذا المعرّف</translation>
    </message>
    <message>
        <source>Local sign-in unavailable</source>
        <translation>تسجيل الدخول المحلي غير متاح</translation>
    </message>
</context>
<context>
    <name>SpecialModeDialog</name>
    <message>
        <source>DEMO</source>
        <translation>تجريبي</translation>
    </message>
    <message>
        <source>OFFLINE</source>
        <translation>غير متصل</translation>
    </message>
</context>
</TS>
