<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>ModuleUpdateV</name>
    <message>
        <source>Current version</source>
        <translation>الإصدار الحالي</translation>
    </message>
    <message>
        <source>Latest version</source>
        <translation>أحدث إصدار</translation>
    </message>
    <message>
        <source>Direct connection</source>
        <translation>اتصال مباشر</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Downloading latest firmware</source>
        <translation>جارٍ تنزيل أحدث برنامج ثابت</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>جارٍ التحديث</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>غير متاح</translation>
    </message>
    <message>
        <source>Server connection error</source>
        <translation>خطأ في الاتصال بالخادم</translation>
    </message>
    <message>
        <source>Update completed successfully</source>
        <translation>اكتمل التحديث بنجاح</translation>
    </message>
    <message>
        <source>Update requires WiFi connection to module</source>
        <translation>يتطلب التحديث اتصال Wi-Fi بالوحدة</translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>فشل التحديث</translation>
    </message>
</context>
<context>
    <name>WifiNetworkRow</name>
    <message>
        <source>Password required</source>
        <translation>كلمة المرور مطلوبة</translation>
    </message>
    <message>
        <source>Open network</source>
        <translation>شبكة مفتوحة</translation>
    </message>
</context>
<context>
    <name>WifiScanPanel</name>
    <message>
        <source>Scanning nearby networks…</source>
        <translation>جارٍ البحث عن الشبكات القريبة…</translation>
    </message>
    <message>
        <source>Scan networks</source>
        <translation>البحث عن الشبكات</translation>
    </message>
    <message>
        <source>Couldn’t scan networks. You can still enter the Wi-Fi name manually.</source>
        <translation>تعذّر البحث عن الشبكات. لا يزال بإمكانك إدخال اسم شبكة Wi-Fi يدويًا.</translation>
    </message>
    <message>
        <source>No networks found. Move closer to your router and try again.</source>
        <translation>لم يتم العثور على شبكات. اقترب من جهاز التوجيه وحاول مرة أخرى.</translation>
    </message>
</context>
<context>
    <name>ModuleNetworkSettingsV</name>
    <message>
        <source>How would you communicate with the device?</source>
        <translation>كيف تريد التواصل مع الجهاز؟</translation>
    </message>
    <message>
        <source>Choose one of the options below</source>
        <translation>اختر أحد الخيارات أدناه</translation>
    </message>
    <message>
        <source>Connect to WiFi</source>
        <translation>الاتصال بشبكة Wi-Fi</translation>
    </message>
    <message>
        <source>Device will connect to your home or office WiFi</source>
        <translation>سيتصل الجهاز بشبكة Wi-Fi في منزلك أو مكتبك</translation>
    </message>
    <message>
        <source>Create Hotspot</source>
        <translation>إنشاء نقطة اتصال</translation>
    </message>
    <message>
        <source>Device creates its own network</source>
        <translation>ينشئ الجهاز شبكته الخاصة</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>كلمة المرور</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>إعدادات متقدمة</translation>
    </message>
    <message>
        <source>Static IP</source>
        <translation>عنوان IP ثابت</translation>
    </message>
    <message>
        <source>Gateway IP</source>
        <translation>عنوان IP للبوابة</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Network Setup</source>
        <translation>إعداد الشبكة</translation>
    </message>
    <message>
        <source>Network Name</source>
        <translation>اسم الشبكة</translation>
    </message>
    <message>
        <source>WiFi Name</source>
        <translation>اسم شبكة Wi-Fi</translation>
    </message>
    <message>
        <source>Choose a name for your network</source>
        <translation>اختر اسمًا لشبكتك</translation>
    </message>
    <message>
        <source>e.g. MyHomeWiFi</source>
        <translation>مثال: MyHomeWiFi</translation>
    </message>
    <message>
        <source>No password is required for this network</source>
        <translation>لا تحتاج هذه الشبكة إلى كلمة مرور</translation>
    </message>
    <message>
        <source>Choose a strong password (min 8 chars)</source>
        <translation>اختر كلمة مرور قوية (8 أحرف على الأقل)</translation>
    </message>
    <message>
        <source>Enter the WiFi password</source>
        <translation>أدخل كلمة مرور Wi-Fi</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>إخفاء كلمة المرور</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>إظهار كلمة المرور</translation>
    </message>
    <message>
        <source>your device</source>
        <translation>جهازك</translation>
    </message>
    <message>
        <source>selected network</source>
        <translation>الشبكة المحددة</translation>
    </message>
    <message>
        <source>The Device will create a Wi‑Fi network named '%1'. Connect your phone to this network to access the device.</source>
        <translation>سينشئ الجهاز شبكة Wi‑Fi باسم «%1». صِل هاتفك بهذه الشبكة للوصول إلى الجهاز.</translation>
    </message>
    <message>
        <source>Device will join '%1' network and be accessible through your router.</source>
        <translation>سينضم الجهاز إلى شبكة «%1» وسيكون متاحًا عبر جهاز التوجيه.</translation>
    </message>
    <message>
        <source>Field cannot be empty</source>
        <translation>لا يمكن ترك الحقل فارغًا</translation>
    </message>
    <message>
        <source>Password must be at least 8 characters</source>
        <translation>يجب أن تتكون كلمة المرور من 8 أحرف على الأقل</translation>
    </message>
    <message>
        <source>Error configuring module</source>
        <translation>خطأ في تهيئة الوحدة</translation>
    </message>
    <message>
        <source>Saving...</source>
        <translation>جارٍ الحفظ...</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>تم الحفظ</translation>
    </message>
</context>
</TS>
