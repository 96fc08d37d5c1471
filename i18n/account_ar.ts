<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>AccountDangerZone</name>
    <message>
        <source>Delete account</source>
        <translation>حذف الحساب</translation>
    </message>
    <message>
        <source>Danger zone</source>
        <translation>منطقة الخطر</translation>
    </message>
    <message>
        <source>Account deletion options</source>
        <translation>خيارات حذف الحساب</translation>
    </message>
</context>
<context>
    <name>AccountSettingsV</name>
    <message>
        <source>Account management</source>
        <translation>إدارة الحساب</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>رقم الهاتف</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>غير معروف</translation>
    </message>
    <message>
        <source>Failed to delete account. Please try again.</source>
        <translation>تعذّر حذف الحساب. يرجى المحاولة مرة أخرى.</translation>
    </message>
    <message>
        <source>Your account has been successfully deleted</source>
        <translation>تم حذف حسابك بنجاح</translation>
    </message>
</context>
<context>
    <name>DeleteAccountDialog</name>
    <message>
        <source>Deleting your account will immediately:</source>
        <translation>سيؤدي حذف حسابك فورًا إلى:</translation>
    </message>
    <message>
        <source>• Remove remote access to every device linked to this account</source>
        <translation>• إزالة الوصول عن بُعد إلى كل جهاز مرتبط بهذا الحساب</translation>
    </message>
    <message>
        <source>• Delete all stored telemetry; it cannot be restored</source>
        <translation>• حذف جميع بيانات القياس المخزنة؛ ولا يمكن استعادتها</translation>
    </message>
    <message>
        <source>If you sign in again within 30 days, your account will be recovered, but device access will not. You must be physically near each device and add it again. After 30 days, the account is permanently deleted.</source>
        <translation>إذا سجّلت الدخول مرة أخرى خلال 30 يومًا فسيُستعاد حسابك، لكن الوصول إلى الأجهزة لن يُستعاد. يجب أن تكون بالقرب من كل جهاز وتضيفه من جديد. بعد 30 يومًا يُحذف الحساب نهائيًا.</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>حذف الحساب</translation>
    </message>
    <message>
        <source>To confirm deletion, please enter your phone number:</source>
        <translation>لتأكيد الحذف، يرجى إدخال رقم هاتفك:</translation>
    </message>
    <message>
        <source>Your phone number</source>
        <translation>رقم هاتفك</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Phone number does not match</source>
        <translation>رقم الهاتف غير مطابق</translation>
    </message>
</context>
<context>
    <name>SettingsV</name>
    <message>
        <source>Light mode</source>
        <translation>الوضع الفاتح</translation>
    </message>
    <message>
        <source>Dark mode</source>
        <translation>الوضع الداكن</translation>
    </message>
    <message>
        <source>System</source>
        <translation>النظام</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>المظهر</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>اللغة</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>العرض</translation>
    </message>
    <message>
        <source>App protection</source>
        <translation>حماية التطبيق</translation>
    </message>
    <message>
        <source>Locations</source>
        <translation>المواقع</translation>
    </message>
    <message>
        <source>Group modules by home, workplace, customer, or any location. This is optional and works offline.</source>
        <translation>جمّع الوحدات حسب المنزل أو مكان العمل أو العميل أو أي موقع. هذا اختياري ويعمل دون اتصال.</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>المنزل</translation>
    </message>
    <message>
        <source>News and offers</source>
        <translation>الأخبار والعروض</translation>
    </message>
    <message>
        <source>Receive optional product news and promotions.</source>
        <translation>تلقي أخبار المنتجات والعروض الترويجية الاختيارية.</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>الإشعارات</translation>
    </message>
    <message>
        <source>Account management</source>
        <translation>إدارة الحساب</translation>
    </message>
    <message>
        <source>View sign-in details and account deletion options</source>
        <translation>عرض تفاصيل تسجيل الدخول وخيارات حذف الحساب</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>الحساب</translation>
    </message>
    <message>
        <source>About app</source>
        <translation>حول التطبيق</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>الإصدار</translation>
    </message>
    <message>
        <source>Couldn't save notification preference.</source>
        <translation>تعذّر حفظ تفضيل الإشعارات.</translation>
    </message>
    <message>
        <source>Error saving changes</source>
        <translation>خطأ في حفظ التغييرات</translation>
    </message>
    <message>
        <source>Home layout</source>
        <translation>تخطيط الصفحة الرئيسية</translation>
    </message>
    <message>
        <source>Module sections</source>
        <translation>أقسام الوحدات</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>كلاسيكي</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>لوحة المعلومات</translation>
    </message>
    <message>
        <source>Redesigned</source>
        <translation>التصميم الجديد</translation>
    </message>
</context>
<context>
    <name>ShareWithV</name>
    <message>
        <source>Sharing</source>
        <translation>المشاركة</translation>
    </message>
    <message>
        <source>Remove access</source>
        <translation>إزالة الوصول</translation>
    </message>
    <message>
        <source>Share with new user</source>
        <translation>المشاركة مع مستخدم جديد</translation>
    </message>
    <message>
        <source>Share with</source>
        <translation>المشاركة مع</translation>
    </message>
    <message>
        <source>Transfer ownership</source>
        <translation>نقل الملكية</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>رقم الهاتف</translation>
    </message>
    <message>
        <source>Module successfully shared. Restart the module to apply changes.</source>
        <translation>تمت مشاركة الوحدة بنجاح. أعد تشغيل الوحدة لتطبيق التغييرات.</translation>
    </message>
    <message>
        <source>Are you sure you want to remove access for %1?</source>
        <translation>هل أنت متأكد من أنك تريد إزالة الوصول لـ %1؟</translation>
    </message>
    <message>
        <source>After transfer, only the new owner can access this device. Are you sure?</source>
        <translation>بعد النقل، لن يتمكن من الوصول إلى هذا الجهاز إلا المالك الجديد. هل أنت متأكد؟</translation>
    </message>
</context>
<context>
    <name>SignOut</name>
    <message>
        <source>You are signed out. The disk is full: free up space, and the app erases the rest of this account's data when it next starts.</source>
        <translation>تم تسجيل خروجك. القرص ممتلئ: حرّر مساحة وسيمسح التطبيق بقية بيانات هذا الحساب عند تشغيله التالي.</translation>
    </message>
    <message>
        <source>Your account was deleted. The disk is full: free up space, and the app erases the rest of its data when it next starts.</source>
        <translation>تم حذف حسابك. القرص ممتلئ: حرّر مساحة وسيمسح التطبيق بقية بياناته عند تشغيله التالي.</translation>
    </message>
    <message>
        <source>You are signed out, but the full disk could not record it. Free up space; if the app restarts signed in, sign out again.</source>
        <translation>تم تسجيل خروجك، لكن القرص الممتلئ لم يتمكن من حفظ ذلك. حرّر مساحة على القرص، وإذا أعيد تشغيل التطبيق وأنت مسجَّل، فسجّل الخروج مرة أخرى.</translation>
    </message>
    <message>
        <source>Your account was deleted, but the full disk could not record the sign-out. Free up space; if the app still shows the account, sign out again.</source>
        <translation>تم حذف حسابك، لكن القرص الممتلئ لم يتمكن من حفظ تسجيل الخروج. حرّر مساحة على القرص، وإذا ظل التطبيق يعرض الحساب، فسجّل الخروج مرة أخرى.</translation>
    </message>
</context>
</TS>
