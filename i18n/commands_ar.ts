<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>CommunicationService</name>
    <message>
        <source>No local connection to this module, and its cloud access is off</source>
        <translation>لا يوجد اتصال محلي بهذه الوحدة، والوصول السحابي لها متوقف</translation>
    </message>
    <message>
        <source>The module refused the command</source>
        <translation>رفضت الوحدة الأمر</translation>
    </message>
    <message>
        <source>The module refused the command: %1</source>
        <translation>رفضت الوحدة الأمر: %1</translation>
    </message>
    <message>
        <source>Module unreachable on the local network and through the cloud</source>
        <translation>الوحدة غير قابلة للوصول عبر الشبكة المحلية ولا عبر السحابة</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>خطأ في الاتصال</translation>
    </message>
    <message>
        <source>Request timed out.</source>
        <translation>انتهت مهلة الطلب.</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>خطأ في إرسال البيانات</translation>
    </message>
    <message>
        <source>Device not available in this account</source>
        <translation>الجهاز غير متاح في هذا الحساب</translation>
    </message>
    <message>
        <source>Remote access refreshed</source>
        <translation>تم تحديث الوصول عن بُعد</translation>
    </message>
    <message>
        <source>Couldn't verify device access</source>
        <translation>تعذر التحقق من الوصول إلى الجهاز</translation>
    </message>
    <message>
        <source>This account does not have remote access to this device. Connect to the device locally to continue using it. Contact support if you need help linking the device to your account.</source>
        <translation>هذا الحساب لا يملك صلاحية الوصول إلى هذا الجهاز عن بُعد. اتصل بالجهاز عبر الشبكة المحلية لمتابعة استخدامه. تواصل مع الدعم إذا احتجت إلى مساعدة في ربط الجهاز بحسابك.</translation>
    </message>
    <message>
        <source>You are signed in with %1. This account does not have remote access to this device. Connect to the device locally to continue using it. Contact support if you need help linking the device to your account.</source>
        <translation>أنت مسجّل الدخول برقم %1. هذا الحساب لا يملك صلاحية الوصول إلى هذا الجهاز عن بُعد. اتصل بالجهاز عبر الشبكة المحلية لمتابعة استخدامه. تواصل مع الدعم إذا احتجت إلى مساعدة في ربط الجهاز بحسابك.</translation>
    </message>
    <message>
        <source>Your account has access to this device, but the connection needed to be refreshed. Please try the command again.</source>
        <translation>يمتلك حسابك صلاحية الوصول إلى هذا الجهاز، ولكن الاتصال احتاج إلى تحديث. يرجى محاولة تنفيذ الأمر مرة أخرى.</translation>
    </message>
    <message>
        <source>We couldn't check this device's account access. Check your internet connection and try again.</source>
        <translation>تعذر التحقق من صلاحية حسابك للوصول إلى هذا الجهاز. تحقق من اتصال الإنترنت وحاول مرة أخرى.</translation>
    </message>
</context>
<context>
    <name>DemoModeService</name>
    <message>
        <source>Demo Mode - Changes cannot be saved</source>
        <translation>الوضع التجريبي — لا يمكن حفظ التغييرات</translation>
    </message>
    <message>
        <source>Offline Mode - Remote features disabled</source>
        <translation>وضع دون اتصال — الميزات البعيدة معطلة</translation>
    </message>
</context>
<context>
    <name>ModuleWriteQueue</name>
    <message>
        <source>Not saved: the module was removed from this app</source>
        <translation>لم يتم الحفظ: تمت إزالة الوحدة من هذا التطبيق</translation>
    </message>
</context>
</TS>
