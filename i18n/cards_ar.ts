<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>DeviceLinkStatus</name>
    <message>
        <source>Last known</source>
        <translation>آخر حالة معروفة</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation>غير متاح</translation>
    </message>
    <message>
        <source>Local connection</source>
        <translation>اتصال محلي</translation>
    </message>
</context>
<context>
    <name>DeviceCard</name>
    <message>
        <source>Output %1</source>
        <translation>المخرج %1</translation>
    </message>
    <message>
        <source>Input %1</source>
        <translation>المدخل %1</translation>
    </message>
    <message>
        <source>On</source>
        <translation>تشغيل</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>Not implemented</source>
        <translation>غير مُنفَّذ</translation>
    </message>
    <message>
        <source>Timed Command</source>
        <translation>أمر مؤقت</translation>
    </message>
    <message>
        <source>Output Settings</source>
        <translation>إعدادات المخرج</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>مقفل</translation>
    </message>
</context>
<context>
    <name>RedesignedOutputTile</name>
    <message>
        <source>Output</source>
        <translation>المخرج</translation>
    </message>
    <message>
        <source>On</source>
        <translation>تشغيل</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>مقفل</translation>
    </message>
</context>
<context>
    <name>WLastUpdate</name>
    <message>
        <source>Updated </source>
        <translation>تم التحديث </translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>فشل التحديث</translation>
    </message>
</context>
<context>
    <name>ModuleDoutsEV</name>
    <message>
        <source>Output name</source>
        <translation>اسم المخرج</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>اختياري</translation>
    </message>
    <message>
        <source>Startup state</source>
        <translation>الحالة عند التشغيل</translation>
    </message>
    <message>
        <source>Turn Off</source>
        <translation>إيقاف التشغيل</translation>
    </message>
    <message>
        <source>Turn On</source>
        <translation>تشغيل</translation>
    </message>
    <message>
        <source>Keep last state</source>
        <translation>الاحتفاظ بآخر حالة</translation>
    </message>
    <message>
        <source>Inverted</source>
        <translation>معكوس</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>الأيقونة</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Output Settings</source>
        <translation>إعدادات المخرج</translation>
    </message>
    <message>
        <source>No action</source>
        <translation>بلا إجراء</translation>
    </message>
</context>
<context>
    <name>ModuleDinsEV</name>
    <message>
        <source>Output</source>
        <translation>الإخراج</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>المخرج %1</translation>
    </message>
    <message>
        <source>No outputs added yet</source>
        <translation>لم تتم إضافة مخارج بعد</translation>
    </message>
    <message>
        <source>Input name</source>
        <translation>اسم المدخل</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>اختياري</translation>
    </message>
    <message>
        <source>Input %1 type</source>
        <translation>نوع المدخل %1</translation>
    </message>
    <message>
        <source>Detached</source>
        <translation>منفصل</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>حافة</translation>
    </message>
    <message>
        <source>Momentary</source>
        <translation>لحظي</translation>
    </message>
    <message>
        <source>Toggle</source>
        <translation>تبديل</translation>
    </message>
    <message>
        <source>Inverted input logic</source>
        <translation>منطق إدخال معكوس</translation>
    </message>
    <message>
        <source>Inching time (seconds)</source>
        <translation>زمن النبضة (بالثواني)</translation>
    </message>
    <message>
        <source>Leave empty to disable timed input behavior.</source>
        <translation>اتركه فارغًا لتعطيل السلوك المؤقت للمدخل.</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>الأيقونة</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Input Settings</source>
        <translation>إعدادات المدخل</translation>
    </message>
    <message>
        <source>Please select input type</source>
        <translation>يرجى اختيار نوع المدخل</translation>
    </message>
    <message>
        <source>Select output</source>
        <translation>اختر المخرج</translation>
    </message>
    <message>
        <source>Enter the inching time in whole seconds</source>
        <translation>أدخل زمن النبضة بثوانٍ كاملة</translation>
    </message>
</context>
</TS>
