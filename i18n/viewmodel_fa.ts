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
</TS>
