<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>dLocalPassword</name>
    <message>
        <source>Local password</source>
        <translation>رمز عبور محلی</translation>
    </message>
    <message>
        <source>Enter the local password for %1.</source>
        <translation>رمز عبور محلی %1 را وارد کنید.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>رمز عبور</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>نمایش رمز عبور</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>پنهان کردن رمز عبور</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>باز کردن قفل</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>تلاش دوباره</translation>
    </message>
    <message>
        <source>Local password accepted for %1</source>
        <translation>رمز عبور محلی %1 پذیرفته شد</translation>
    </message>
    <message>
        <source>Wrong local password for %1</source>
        <translation>رمز عبور محلی %1 نادرست است</translation>
    </message>
    <message>
        <source>Could not check local password for %1</source>
        <translation>بررسی رمز عبور محلی %1 ممکن نبود</translation>
    </message>
    <message>
        <source>Password is too long.</source>
        <translation>رمز عبور بیش از حد طولانی است.</translation>
    </message>
    <message>
        <source>Wrong password. Try again or cancel.</source>
        <translation>رمز عبور نادرست است. دوباره تلاش کنید یا انصراف دهید.</translation>
    </message>
    <message>
        <source>Could not check password. Try again or cancel.</source>
        <translation>بررسی رمز عبور ممکن نبود. دوباره تلاش کنید یا انصراف دهید.</translation>
    </message>
</context>
</TS>
