<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>Handlers</name>
    <message>
        <source>Changed on the module</source>
        <translation>تم التغيير على الوحدة</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>تم الحفظ</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>تم الحذف</translation>
    </message>
    <message>
        <source>Executed</source>
        <translation>تم التنفيذ</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>خطأ في إرسال البيانات</translation>
    </message>
    <message>
        <source>Not implemented</source>
        <translation>غير مفعّل</translation>
    </message>
    <message>
        <source>Output is locked by the security system</source>
        <translation>المخرج مقفل بواسطة نظام الأمان</translation>
    </message>
    <message>
        <source>Unable to send data to module</source>
        <translation>تعذر إرسال البيانات إلى الوحدة</translation>
    </message>
    <message>
        <source>Local connection required</source>
        <translation>يلزم اتصال محلي</translation>
    </message>
    <message>
        <source>Remove?</source>
        <translation>إزالة؟</translation>
    </message>
    <message>
        <source>This will remove your remote access to %1 from TAVIK servers and delete this device's local cache from this app. Restoring access may require being physically near the device and adding it again. Continue?</source>
        <translation>سيؤدي هذا إلى إزالة وصولك عن بُعد إلى %1 من خوادم TAVIK وحذف ذاكرة التخزين المؤقت المحلية لهذا الجهاز من التطبيق. قد تتطلب استعادة الوصول أن تكون قريباً فعلياً من الجهاز وأن تضيفه مرة أخرى. هل تريد المتابعة؟</translation>
    </message>
    <message>
        <source>Saved, restarting...</source>
        <translation>تم الحفظ، جاري إعادة التشغيل...</translation>
    </message>
    <message>
        <source>Module configuration not available</source>
        <translation>إعدادات الوحدة غير متاحة</translation>
    </message>
    <message>
        <source>Name sent to the module</source>
        <translation>تم إرسال الاسم إلى الوحدة</translation>
    </message>
</context>
</TS>
