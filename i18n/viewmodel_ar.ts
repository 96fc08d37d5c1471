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
</TS>
