<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>dLocalPassword</name>
    <message>
        <source>Local password</source>
        <translation>كلمة المرور المحلية</translation>
    </message>
    <message>
        <source>Enter the local password for %1.</source>
        <translation>أدخل كلمة المرور المحلية لـ %1.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>كلمة المرور</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>إظهار كلمة المرور</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>إخفاء كلمة المرور</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>فتح القفل</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>Local password accepted for %1</source>
        <translation>تم قبول كلمة المرور المحلية لـ %1</translation>
    </message>
    <message>
        <source>Wrong local password for %1</source>
        <translation>كلمة المرور المحلية لـ %1 غير صحيحة</translation>
    </message>
    <message>
        <source>Could not check local password for %1</source>
        <translation>تعذر التحقق من كلمة المرور المحلية لـ %1</translation>
    </message>
    <message>
        <source>Password is too long.</source>
        <translation>كلمة المرور طويلة جدًا.</translation>
    </message>
    <message>
        <source>Wrong password. Try again or cancel.</source>
        <translation>كلمة المرور غير صحيحة. حاول مرة أخرى أو ألغِ.</translation>
    </message>
    <message>
        <source>Could not check password. Try again or cancel.</source>
        <translation>تعذر التحقق من كلمة المرور. حاول مرة أخرى أو ألغِ.</translation>
    </message>
</context>
</TS>
