<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>Handlers</name>
    <message>
        <source>Changed on the module</source>
        <translation>در ماژول تغییر کرد</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>ذخیره شد</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>حذف شد</translation>
    </message>
    <message>
        <source>Executed</source>
        <translation>اجرا شد</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>خطا در ارسال اطلاعات</translation>
    </message>
    <message>
        <source>Not implemented</source>
        <translation>غیر فعال</translation>
    </message>
    <message>
        <source>Output is locked by the security system</source>
        <translation>خروجی توسط سیستم امنیتی قفل شده است</translation>
    </message>
    <message>
        <source>Unable to send data to module</source>
        <translation>ارسال اطلاعات به ماژول امکان پذیر نیست</translation>
    </message>
    <message>
        <source>Local connection required</source>
        <translation>اتصال محلی لازم است</translation>
    </message>
    <message>
        <source>Remove?</source>
        <translation>حذف شود؟</translation>
    </message>
    <message>
        <source>This will remove your remote access to %1 from TAVIK servers and delete this device's local cache from this app. Restoring access may require being physically near the device and adding it again. Continue?</source>
        <translation>این کار دسترسی از راه دور شما به %1 را از سرورهای تاویک حذف می‌کند و کش محلی این دستگاه را از برنامه پاک می‌کند. برای بازیابی دسترسی، ممکن است لازم باشد نزدیک دستگاه باشید و آن را دوباره اضافه کنید. ادامه می‌دهید؟</translation>
    </message>
    <message>
        <source>Saved, restarting...</source>
        <translation>ذخیره شد، در حال راه اندازی...</translation>
    </message>
    <message>
        <source>Module configuration not available</source>
        <translation>پیکربندی ماژول در دسترس نیست</translation>
    </message>
    <message>
        <source>Name sent to the module</source>
        <translation>نام به ماژول فرستاده شد</translation>
    </message>
</context>
</TS>
