<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>LoginLegalLinks</name>
    <message>
        <source>By continuing, you agree to our </source>
        <translation>با ادامه، این موارد را می‌پذیرید: </translation>
    </message>
    <message>
        <source>Terms</source>
        <translation>شرایط استفاده</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>سیاست حریم خصوصی</translation>
    </message>
</context>
<context>
    <name>PhoneField</name>
    <message>
        <source>Select country</source>
        <translation>انتخاب کشور</translation>
    </message>
</context>
<context>
    <name>LoginGetPhoneV</name>
    <message>
        <source>Offline Mode</source>
        <translation>حالت آفلاین</translation>
    </message>
    <message>
        <source>In Offline Mode:</source>
        <translation>در حالت آفلاین:</translation>
    </message>
    <message>
        <source>Control devices on your local WiFi network</source>
        <translation>کنترل دستگاه‌ها در شبکه وای‌فای محلی شما</translation>
    </message>
    <message>
        <source>Discover devices automatically</source>
        <translation>یافتن خودکار دستگاه‌ها</translation>
    </message>
    <message>
        <source>No remote access from outside your network, LAN access only</source>
        <translation>بدون دسترسی از راه دور خارج از شبکه، فقط دسترسی محلی</translation>
    </message>
    <message>
        <source>No cloud features (Events, etc.)</source>
        <translation>بدون امکانات ابری (رویدادها و غیره)</translation>
    </message>
    <message>
        <source>No push notifications</source>
        <translation>بدون اعلان‌های فوری</translation>
    </message>
    <message>
        <source>You can sign in with your phone number later to enable all features.</source>
        <translation>می‌توانید بعداً با شماره تلفن خود وارد شوید تا همه امکانات فعال شوند.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Continue Offline</source>
        <translation>ادامه به صورت آفلاین</translation>
    </message>
    <message>
        <source>Phone Login</source>
        <translation>ورود با تلفن</translation>
    </message>
    <message>
        <source>TAVIK</source>
        <translation>تاویک</translation>
    </message>
    <message>
        <source>Welcome!</source>
        <translation>خوش آمدید!</translation>
    </message>
    <message>
        <source>Enter your phone number to sign in to the application.</source>
        <translation>برای ورود به برنامه شماره تلفن خود را وارد کنید.</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>شماره تلفن</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>یا</translation>
    </message>
    <message>
        <source>Control devices on your local network without internet</source>
        <translation>کنترل دستگاه‌ها در شبکه محلی بدون اینترنت</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Use Offline Mode</source>
        <translation>استفاده در حالت آفلاین</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>پشتیبانی</translation>
    </message>
    <message>
        <source>Please enter your phone number</source>
        <translation>لطفاً شماره تلفن خود را وارد کنید</translation>
    </message>
    <message>
        <source>Invalid phone number</source>
        <translation>شماره تلفن نامعتبر است</translation>
    </message>
    <message>
        <source>Entering Demo Mode...</source>
        <translation>در حال ورود به حالت نمایشی...</translation>
    </message>
    <message>
        <source>Requesting login code</source>
        <translation>در حال درخواست کد ورود</translation>
    </message>
    <message>
        <source>Entering Offline Mode...</source>
        <translation>در حال ورود به حالت آفلاین...</translation>
    </message>
</context>
<context>
    <name>SecondPasswordDialog</name>
    <message>
        <source>Second password required</source>
        <translation>رمز عبور دوم لازم است</translation>
    </message>
    <message>
        <source>SMS code accepted. This account also has a second password set for extra protection.</source>
        <translation>کد پیامکی پذیرفته شد. برای این حساب برای محافظت بیشتر یک رمز عبور دوم هم تعیین شده است.</translation>
    </message>
    <message>
        <source>Enter second password</source>
        <translation>رمز عبور دوم را وارد کنید</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>رمز عبور</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Password is required for this account</source>
        <translation>برای این حساب رمز عبور لازم است</translation>
    </message>
</context>
<context>
    <name>PinCodeVerificationV</name>
    <message>
        <source>You can ask for a new code in %1 s</source>
        <translation>درخواست کد جدید تا %1 ثانیه دیگر</translation>
    </message>
    <message>
        <source>Incorrect second password. The SMS code was accepted, but the account password did not match.</source>
        <translation>رمز عبور دوم نادرست است. کد پیامکی پذیرفته شد، اما رمز عبور حساب مطابقت نداشت.</translation>
    </message>
    <message>
        <source>Verify Phone Number</source>
        <translation>تأیید شماره تلفن</translation>
    </message>
    <message>
        <source>Enter verification code</source>
        <translation>کد تأیید را وارد کنید</translation>
    </message>
    <message>
        <source>We sent the verification code to </source>
        <translation>کد تأیید را فرستادیم به </translation>
    </message>
    <message>
        <source>Please enter the correct verification code</source>
        <translation>لطفاً کد تأیید درست را وارد کنید</translation>
    </message>
    <message>
        <source>Resend verification code</source>
        <translation>ارسال دوباره کد تأیید</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>پشتیبانی</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>خطای اتصال</translation>
    </message>
</context>
<context>
    <name>UserNameDialog</name>
    <message>
        <source>What should others call you?</source>
        <translation>دیگران شما را چه صدا کنند؟</translation>
    </message>
    <message>
        <source>This name will appear to people who share devices with you and in device activity.</source>
        <translation>این نام به کسانی که دستگاه‌ها را با شما به اشتراک می‌گذارند و در فعالیت دستگاه نمایش داده می‌شود.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>نام</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>فعلاً نه</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Saving...</source>
        <translation>در حال ذخیره...</translation>
    </message>
    <message>
        <source>Enter a name or choose Not now.</source>
        <translation>یک نام وارد کنید یا «فعلاً نه» را انتخاب کنید.</translation>
    </message>
</context>
<context>
    <name>SpecialModeDialog</name>
    <message>
        <source>Demo</source>
        <translation>نمایشی</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>آفلاین</translation>
    </message>
    <message>
        <source>%1 mode active</source>
        <translation>حالت %1 فعال است</translation>
    </message>
    <message>
        <source>You are currently in %1 mode.</source>
        <translation>اکنون در حالت %1 هستید.</translation>
    </message>
    <message>
        <source>To enable cloud features:</source>
        <translation>برای فعال‌کردن امکانات ابری:</translation>
    </message>
    <message>
        <source>Remote access from anywhere</source>
        <translation>دسترسی از راه دور از هر جا</translation>
    </message>
    <message>
        <source>Schedule synchronization</source>
        <translation>همگام‌سازی برنامه‌ها</translation>
    </message>
    <message>
        <source>Push notifications</source>
        <translation>اعلان‌های فوری</translation>
    </message>
    <message>
        <source>Event history</source>
        <translation>تاریخچه رویدادها</translation>
    </message>
    <message>
        <source>Sign in with your phone number to unlock all features.</source>
        <translation>برای دسترسی به همه امکانات با شماره تلفن خود وارد شوید.</translation>
    </message>
    <message>
        <source>Stay in %1</source>
        <translation>ماندن در حالت %1</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>ورود</translation>
    </message>
    <message>
        <source>Connected to cloud</source>
        <translation>به فضای ابری متصل است</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>در حال اتصال…</translation>
    </message>
    <message>
        <source>Reconnecting to cloud…</source>
        <translation>در حال اتصال دوباره به فضای ابری…</translation>
    </message>
</context>
<context>
    <name>AppUpdateGate</name>
    <message>
        <source>Installed </source>
        <translation>نصب‌شده </translation>
    </message>
    <message>
        <source>Latest </source>
        <translation>جدیدترین </translation>
    </message>
    <message>
        <source>This update becomes required after </source>
        <translation>این به‌روزرسانی پس از این تاریخ الزامی می‌شود: </translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>همین حالا به‌روزرسانی کنید</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>تماس با پشتیبانی</translation>
    </message>
</context>
<context>
    <name>AppLockSettingsSection</name>
    <message>
        <source>App lock</source>
        <translation>قفل برنامه</translation>
    </message>
    <message>
        <source>App lock is not available on the desktop. It is offered by the Android and iOS apps.</source>
        <translation>قفل برنامه در نسخهٔ دسکتاپ وجود ندارد. این قابلیت در برنامه‌های اندروید و iOS ارائه می‌شود.</translation>
    </message>
</context>
</TS>
