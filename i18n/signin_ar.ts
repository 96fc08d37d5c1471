<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>LoginLegalLinks</name>
    <message>
        <source>By continuing, you agree to our </source>
        <translation>بالمتابعة، فإنك توافق على </translation>
    </message>
    <message>
        <source>Terms</source>
        <translation>الشروط</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>سياسة الخصوصية</translation>
    </message>
</context>
<context>
    <name>PhoneField</name>
    <message>
        <source>Select country</source>
        <translation>اختر الدولة</translation>
    </message>
</context>
<context>
    <name>LoginGetPhoneV</name>
    <message>
        <source>Offline Mode</source>
        <translation>وضع عدم الاتصال</translation>
    </message>
    <message>
        <source>In Offline Mode:</source>
        <translation>في وضع عدم الاتصال:</translation>
    </message>
    <message>
        <source>Control devices on your local WiFi network</source>
        <translation>التحكم في الأجهزة على شبكة WiFi المحلية</translation>
    </message>
    <message>
        <source>Discover devices automatically</source>
        <translation>اكتشاف الأجهزة تلقائيًا</translation>
    </message>
    <message>
        <source>No remote access from outside your network, LAN access only</source>
        <translation>لا وصول عن بُعد من خارج شبكتك، الوصول عبر الشبكة المحلية فقط</translation>
    </message>
    <message>
        <source>No cloud features (Events, etc.)</source>
        <translation>لا ميزات سحابية (الأحداث وغيرها)</translation>
    </message>
    <message>
        <source>No push notifications</source>
        <translation>لا إشعارات فورية</translation>
    </message>
    <message>
        <source>You can sign in with your phone number later to enable all features.</source>
        <translation>يمكنك تسجيل الدخول برقم هاتفك لاحقًا لتفعيل جميع الميزات.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Continue Offline</source>
        <translation>المتابعة دون اتصال</translation>
    </message>
    <message>
        <source>Phone Login</source>
        <translation>تسجيل الدخول بالهاتف</translation>
    </message>
    <message>
        <source>TAVIK</source>
        <translation>تافيك</translation>
    </message>
    <message>
        <source>Welcome!</source>
        <translation>مرحبًا!</translation>
    </message>
    <message>
        <source>Enter your phone number to sign in to the application.</source>
        <translation>أدخل رقم هاتفك لتسجيل الدخول إلى التطبيق.</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>رقم الهاتف</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>أو</translation>
    </message>
    <message>
        <source>Control devices on your local network without internet</source>
        <translation>التحكم في الأجهزة على شبكتك المحلية دون إنترنت</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأكيد</translation>
    </message>
    <message>
        <source>Use Offline Mode</source>
        <translation>استخدام وضع عدم الاتصال</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>الدعم</translation>
    </message>
    <message>
        <source>Please enter your phone number</source>
        <translation>يرجى إدخال رقم هاتفك</translation>
    </message>
    <message>
        <source>Invalid phone number</source>
        <translation>رقم الهاتف غير صالح</translation>
    </message>
    <message>
        <source>Entering Demo Mode...</source>
        <translation>جارٍ الدخول إلى الوضع التجريبي...</translation>
    </message>
    <message>
        <source>Requesting login code</source>
        <translation>جارٍ طلب رمز الدخول</translation>
    </message>
    <message>
        <source>Entering Offline Mode...</source>
        <translation>جارٍ الدخول إلى وضع عدم الاتصال...</translation>
    </message>
</context>
<context>
    <name>SecondPasswordDialog</name>
    <message>
        <source>Second password required</source>
        <translation>كلمة المرور الثانية مطلوبة</translation>
    </message>
    <message>
        <source>SMS code accepted. This account also has a second password set for extra protection.</source>
        <translation>تم قبول رمز الرسالة. لهذا الحساب أيضًا كلمة مرور ثانية لحماية إضافية.</translation>
    </message>
    <message>
        <source>Enter second password</source>
        <translation>أدخل كلمة المرور الثانية</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>كلمة المرور</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأكيد</translation>
    </message>
    <message>
        <source>Password is required for this account</source>
        <translation>كلمة المرور مطلوبة لهذا الحساب</translation>
    </message>
</context>
<context>
    <name>PinCodeVerificationV</name>
    <message>
        <source>You can ask for a new code in %1 s</source>
        <translation>يمكنك طلب رمز جديد بعد %1 ث</translation>
    </message>
    <message>
        <source>Incorrect second password. The SMS code was accepted, but the account password did not match.</source>
        <translation>كلمة المرور الثانية غير صحيحة. تم قبول رمز الرسالة، لكن كلمة مرور الحساب غير مطابقة.</translation>
    </message>
    <message>
        <source>Verify Phone Number</source>
        <translation>تأكيد رقم الهاتف</translation>
    </message>
    <message>
        <source>Enter verification code</source>
        <translation>أدخل رمز التحقق</translation>
    </message>
    <message>
        <source>We sent the verification code to </source>
        <translation>أرسلنا رمز التحقق إلى </translation>
    </message>
    <message>
        <source>Please enter the correct verification code</source>
        <translation>يرجى إدخال رمز التحقق الصحيح</translation>
    </message>
    <message>
        <source>Resend verification code</source>
        <translation>إعادة إرسال رمز التحقق</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأكيد</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>الدعم</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>خطأ في الاتصال</translation>
    </message>
</context>
<context>
    <name>UserNameDialog</name>
    <message>
        <source>What should others call you?</source>
        <translation>بماذا يناديك الآخرون؟</translation>
    </message>
    <message>
        <source>This name will appear to people who share devices with you and in device activity.</source>
        <translation>سيظهر هذا الاسم للأشخاص الذين يشاركونك الأجهزة وفي نشاط الجهاز.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>ليس الآن</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Saving...</source>
        <translation>جارٍ الحفظ...</translation>
    </message>
    <message>
        <source>Enter a name or choose Not now.</source>
        <translation>أدخل اسمًا أو اختر «ليس الآن».</translation>
    </message>
</context>
<context>
    <name>SpecialModeDialog</name>
    <message>
        <source>Demo</source>
        <translation>التجريبي</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>دون اتصال</translation>
    </message>
    <message>
        <source>%1 mode active</source>
        <translation>وضع %1 نشط</translation>
    </message>
    <message>
        <source>You are currently in %1 mode.</source>
        <translation>أنت حاليًا في وضع %1.</translation>
    </message>
    <message>
        <source>To enable cloud features:</source>
        <translation>لتفعيل ميزات السحابة:</translation>
    </message>
    <message>
        <source>Remote access from anywhere</source>
        <translation>الوصول عن بُعد من أي مكان</translation>
    </message>
    <message>
        <source>Schedule synchronization</source>
        <translation>مزامنة الجداول</translation>
    </message>
    <message>
        <source>Push notifications</source>
        <translation>الإشعارات الفورية</translation>
    </message>
    <message>
        <source>Event history</source>
        <translation>سجل الأحداث</translation>
    </message>
    <message>
        <source>Sign in with your phone number to unlock all features.</source>
        <translation>سجّل الدخول برقم هاتفك للوصول إلى جميع الميزات.</translation>
    </message>
    <message>
        <source>Stay in %1</source>
        <translation>البقاء في وضع %1</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>تسجيل الدخول</translation>
    </message>
    <message>
        <source>Connected to cloud</source>
        <translation>متصل بالسحابة</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>جارٍ الاتصال…</translation>
    </message>
    <message>
        <source>Reconnecting to cloud…</source>
        <translation>جارٍ إعادة الاتصال بالسحابة…</translation>
    </message>
</context>
<context>
    <name>AppUpdateGate</name>
    <message>
        <source>Installed </source>
        <translation>المثبّت </translation>
    </message>
    <message>
        <source>Latest </source>
        <translation>الأحدث </translation>
    </message>
    <message>
        <source>This update becomes required after </source>
        <translation>يصبح هذا التحديث إلزاميًا بعد </translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>حدّث الآن</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>اتصل بالدعم</translation>
    </message>
</context>
<context>
    <name>AppLockSettingsSection</name>
    <message>
        <source>App lock</source>
        <translation>قفل التطبيق</translation>
    </message>
    <message>
        <source>App lock is not available on the desktop. It is offered by the Android and iOS apps.</source>
        <translation>قفل التطبيق غير متاح على سطح المكتب. تتيحه تطبيقات Android وiOS.</translation>
    </message>
</context>
</TS>
