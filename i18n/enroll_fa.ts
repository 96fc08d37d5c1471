<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>AccountSetupStatusLine</name>
    <message>
        <source>Checking account access…</source>
        <translation>در حال بررسی دسترسی حساب…</translation>
    </message>
    <message>
        <source>Upgrading cloud access…</source>
        <translation>در حال ارتقای دسترسی ابری…</translation>
    </message>
    <message>
        <source>Couldn’t verify account access. Retrying…</source>
        <translation>دسترسی حساب تأیید نشد. تلاش دوباره…</translation>
    </message>
    <message>
        <source>Added to your account</source>
        <translation>به حساب شما اضافه شد</translation>
    </message>
    <message>
        <source>Shared with you</source>
        <translation>با شما به اشتراک گذاشته شده</translation>
    </message>
    <message>
        <source>Not added to your account</source>
        <translation>به حساب شما اضافه نشده</translation>
    </message>
    <message>
        <source>This device belongs to another account. Ask its owner to share access.</source>
        <translation>این دستگاه متعلق به حساب دیگری است. از مالک آن بخواهید دسترسی را با شما به اشتراک بگذارد.</translation>
    </message>
    <message>
        <source>The device owner needs to complete the cloud upgrade.</source>
        <translation>مالک دستگاه باید ارتقای ابری را کامل کند.</translation>
    </message>
    <message>
        <source>This device needs help from support.</source>
        <translation>این دستگاه به کمک پشتیبانی نیاز دارد.</translation>
    </message>
    <message>
        <source>Connect to the device locally to verify account access.</source>
        <translation>برای تأیید دسترسی حساب، به‌صورت محلی به دستگاه متصل شوید.</translation>
    </message>
    <message>
        <source>Unlock the device to verify account access.</source>
        <translation>برای تأیید دسترسی حساب، قفل دستگاه را باز کنید.</translation>
    </message>
    <message>
        <source>Couldn’t verify account access. Check your internet connection.</source>
        <translation>دسترسی حساب تأیید نشد. اتصال اینترنت خود را بررسی کنید.</translation>
    </message>
    <message>
        <source>Account setup pending</source>
        <translation>راه‌اندازی حساب در انتظار است</translation>
    </message>
    <message>
        <source>Add to my account</source>
        <translation>افزودن به حساب من</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>تماس با پشتیبانی</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>تلاش دوباره</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>باز کردن قفل</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
</context>
<context>
    <name>CloudSettingsV</name>
    <message>
        <source>Internet connection</source>
        <translation>اتصال اینترنت</translation>
    </message>
    <message>
        <source>Internet</source>
        <translation>اینترنت</translation>
    </message>
    <message>
        <source>Delete remote access</source>
        <translation>حذف دسترسی از راه دور</translation>
    </message>
    <message>
        <source>Internet connection is enabled</source>
        <translation>اتصال اینترنت فعال است</translation>
    </message>
    <message>
        <source>Device will be restricted to your local network and cannot be accessed via internet</source>
        <translation>دستگاه به شبکه محلی شما محدود می‌شود و از طریق اینترنت در دسترس نخواهد بود</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطا</translation>
    </message>
    <message>
        <source>Add device to your account?</source>
        <translation>دستگاه به حساب شما اضافه شود؟</translation>
    </message>
    <message>
        <source>This device has not been added to an account yet. Would you like to add it to your account for remote control and cloud features?</source>
        <translation>این دستگاه هنوز به هیچ حسابی اضافه نشده است. می‌خواهید آن را برای کنترل از راه دور و امکانات ابری به حساب خود اضافه کنید؟</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>الان نه</translation>
    </message>
    <message>
        <source>Danger zone</source>
        <translation>منطقه خطر</translation>
    </message>
</context>
<context>
    <name>PendingEnrollmentPanel</name>
    <message>
        <source>Automatic setup could not be saved or restored. Reconnect to the device locally and retry from Internet connection settings.</source>
        <translation>راه‌اندازی خودکار ذخیره یا بازیابی نشد. دوباره به‌صورت محلی به دستگاه متصل شوید و از تنظیمات اتصال اینترنت دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>تلاش دوباره</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تایید</translation>
    </message>
    <message>
        <source>Account setup pending</source>
        <translation>راه‌اندازی حساب در انتظار است</translation>
    </message>
    <message>
        <source>Make sure your phone has internet, then return to the app. We will finish setup automatically. You can use local control in the meantime.</source>
        <translation>مطمئن شوید گوشی شما به اینترنت دسترسی دارد، سپس به برنامه برگردید. راه‌اندازی را به‌طور خودکار کامل می‌کنیم. در این فاصله می‌توانید از کنترل محلی استفاده کنید.</translation>
    </message>
    <message>
        <source>Completing account setup</source>
        <translation>در حال تکمیل راه‌اندازی حساب</translation>
    </message>
    <message>
        <source>Checking device ownership and completing account setup…</source>
        <translation>در حال بررسی مالکیت دستگاه و تکمیل راه‌اندازی حساب…</translation>
    </message>
    <message>
        <source>Device added to your account</source>
        <translation>دستگاه به حساب شما اضافه شد</translation>
    </message>
    <message>
        <source>The device is linked to your account. Remote control will be available when the device connects to the internet.</source>
        <translation>دستگاه به حساب شما متصل شد. کنترل از راه دور پس از اتصال دستگاه به اینترنت در دسترس خواهد بود.</translation>
    </message>
    <message>
        <source>Device account</source>
        <translation>حساب دستگاه</translation>
    </message>
    <message>
        <source>Internet connection is enabled. This device is shared with your account and remains owned by another account.</source>
        <translation>اتصال اینترنت فعال است. این دستگاه با حساب شما به اشتراک گذاشته شده و همچنان متعلق به حساب دیگری است.</translation>
    </message>
    <message>
        <source>Internet connection is enabled. This device belongs to another account, so it was not added to your account.</source>
        <translation>اتصال اینترنت فعال است. این دستگاه متعلق به حساب دیگری است، بنابراین به حساب شما اضافه نشد.</translation>
    </message>
    <message>
        <source>Internet connection is enabled, but this device is not registered for account assignment. Please contact support.</source>
        <translation>اتصال اینترنت فعال است، اما این دستگاه برای اختصاص به حساب ثبت نشده است. لطفاً با پشتیبانی تماس بگیرید.</translation>
    </message>
    <message>
        <source>Account setup could not be completed. Reconnect locally or scan the device’s QR code to try again. Contact support if this continues.</source>
        <translation>راه‌اندازی حساب کامل نشد. برای تلاش دوباره، دوباره به‌صورت محلی متصل شوید یا کد QR دستگاه را اسکن کنید. اگر مشکل ادامه داشت با پشتیبانی تماس بگیرید.</translation>
    </message>
    <message>
        <source>Automatic setup expired. Reconnect locally or scan the device’s QR code to start again.</source>
        <translation>مهلت راه‌اندازی خودکار به پایان رسید. برای شروع دوباره، دوباره به‌صورت محلی متصل شوید یا کد QR دستگاه را اسکن کنید.</translation>
    </message>
</context>
</TS>
