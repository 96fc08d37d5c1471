<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>AccountSetupStatusLine</name>
    <message>
        <source>Checking account access…</source>
        <translation>جارٍ التحقق من الوصول إلى الحساب…</translation>
    </message>
    <message>
        <source>Upgrading cloud access…</source>
        <translation>جارٍ ترقية الوصول السحابي…</translation>
    </message>
    <message>
        <source>Couldn’t verify account access. Retrying…</source>
        <translation>تعذّر التحقق من الوصول إلى الحساب. جارٍ إعادة المحاولة…</translation>
    </message>
    <message>
        <source>Added to your account</source>
        <translation>تمت الإضافة إلى حسابك</translation>
    </message>
    <message>
        <source>Shared with you</source>
        <translation>تمت مشاركته معك</translation>
    </message>
    <message>
        <source>Not added to your account</source>
        <translation>لم تتم إضافته إلى حسابك</translation>
    </message>
    <message>
        <source>This device belongs to another account. Ask its owner to share access.</source>
        <translation>هذا الجهاز يخص حسابًا آخر. اطلب من مالكه مشاركة الوصول.</translation>
    </message>
    <message>
        <source>The device owner needs to complete the cloud upgrade.</source>
        <translation>يجب على مالك الجهاز إكمال الترقية السحابية.</translation>
    </message>
    <message>
        <source>This device needs help from support.</source>
        <translation>يحتاج هذا الجهاز إلى مساعدة الدعم.</translation>
    </message>
    <message>
        <source>Connect to the device locally to verify account access.</source>
        <translation>اتصل بالجهاز محليًا للتحقق من الوصول إلى الحساب.</translation>
    </message>
    <message>
        <source>Unlock the device to verify account access.</source>
        <translation>افتح قفل الجهاز للتحقق من الوصول إلى الحساب.</translation>
    </message>
    <message>
        <source>Couldn’t verify account access. Check your internet connection.</source>
        <translation>تعذّر التحقق من الوصول إلى الحساب. تحقّق من اتصالك بالإنترنت.</translation>
    </message>
    <message>
        <source>Account setup pending</source>
        <translation>إعداد الحساب قيد الانتظار</translation>
    </message>
    <message>
        <source>Add to my account</source>
        <translation>إضافة إلى حسابي</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>الاتصال بالدعم</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>فتح القفل</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
</context>
<context>
    <name>CloudSettingsV</name>
    <message>
        <source>Internet connection</source>
        <translation>الاتصال بالإنترنت</translation>
    </message>
    <message>
        <source>Internet</source>
        <translation>الإنترنت</translation>
    </message>
    <message>
        <source>Delete remote access</source>
        <translation>حذف الوصول عن بُعد</translation>
    </message>
    <message>
        <source>Internet connection is enabled</source>
        <translation>الاتصال بالإنترنت مفعّل</translation>
    </message>
    <message>
        <source>Device will be restricted to your local network and cannot be accessed via internet</source>
        <translation>سيقتصر الجهاز على شبكتك المحلية ولن يمكن الوصول إليه عبر الإنترنت</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطأ</translation>
    </message>
    <message>
        <source>Add device to your account?</source>
        <translation>هل تريد إضافة الجهاز إلى حسابك؟</translation>
    </message>
    <message>
        <source>This device has not been added to an account yet. Would you like to add it to your account for remote control and cloud features?</source>
        <translation>لم تتم إضافة هذا الجهاز إلى أي حساب بعد. هل تريد إضافته إلى حسابك للتحكم عن بُعد والميزات السحابية؟</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>ليس الآن</translation>
    </message>
    <message>
        <source>Danger zone</source>
        <translation>منطقة الخطر</translation>
    </message>
</context>
<context>
    <name>PendingEnrollmentPanel</name>
    <message>
        <source>Automatic setup could not be saved or restored. Reconnect to the device locally and retry from Internet connection settings.</source>
        <translation>تعذّر حفظ الإعداد التلقائي أو استعادته. أعد الاتصال بالجهاز محليًا وأعد المحاولة من إعدادات الاتصال بالإنترنت.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Account setup pending</source>
        <translation>إعداد الحساب قيد الانتظار</translation>
    </message>
    <message>
        <source>Make sure your phone has internet, then return to the app. We will finish setup automatically. You can use local control in the meantime.</source>
        <translation>تأكد من اتصال هاتفك بالإنترنت، ثم عد إلى التطبيق. سنكمل الإعداد تلقائيًا. يمكنك استخدام التحكم المحلي في هذه الأثناء.</translation>
    </message>
    <message>
        <source>Completing account setup</source>
        <translation>جارٍ إكمال إعداد الحساب</translation>
    </message>
    <message>
        <source>Checking device ownership and completing account setup…</source>
        <translation>جارٍ التحقق من ملكية الجهاز وإكمال إعداد الحساب…</translation>
    </message>
    <message>
        <source>Device added to your account</source>
        <translation>تمت إضافة الجهاز إلى حسابك</translation>
    </message>
    <message>
        <source>The device is linked to your account. Remote control will be available when the device connects to the internet.</source>
        <translation>تم ربط الجهاز بحسابك. سيتوفر التحكم عن بُعد عندما يتصل الجهاز بالإنترنت.</translation>
    </message>
    <message>
        <source>Device account</source>
        <translation>حساب الجهاز</translation>
    </message>
    <message>
        <source>Internet connection is enabled. This device is shared with your account and remains owned by another account.</source>
        <translation>الاتصال بالإنترنت مفعّل. هذا الجهاز مشترك مع حسابك ويظل مملوكًا لحساب آخر.</translation>
    </message>
    <message>
        <source>Internet connection is enabled. This device belongs to another account, so it was not added to your account.</source>
        <translation>الاتصال بالإنترنت مفعّل. هذا الجهاز يخص حسابًا آخر، لذلك لم تتم إضافته إلى حسابك.</translation>
    </message>
    <message>
        <source>Internet connection is enabled, but this device is not registered for account assignment. Please contact support.</source>
        <translation>الاتصال بالإنترنت مفعّل، لكن هذا الجهاز غير مسجّل لتعيينه إلى حساب. يرجى الاتصال بالدعم.</translation>
    </message>
    <message>
        <source>Account setup could not be completed. Reconnect locally or scan the device’s QR code to try again. Contact support if this continues.</source>
        <translation>تعذّر إكمال إعداد الحساب. أعد الاتصال محليًا أو امسح رمز QR الخاص بالجهاز للمحاولة مرة أخرى. اتصل بالدعم إذا استمرت المشكلة.</translation>
    </message>
    <message>
        <source>Automatic setup expired. Reconnect locally or scan the device’s QR code to start again.</source>
        <translation>انتهت صلاحية الإعداد التلقائي. أعد الاتصال محليًا أو امسح رمز QR الخاص بالجهاز للبدء من جديد.</translation>
    </message>
</context>
</TS>
