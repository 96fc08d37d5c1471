<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>ModuleUpdateV</name>
    <message>
        <source>Current version</source>
        <translation>نسخه فعلی</translation>
    </message>
    <message>
        <source>Latest version</source>
        <translation>آخرین نسخه</translation>
    </message>
    <message>
        <source>Direct connection</source>
        <translation>اتصال مستقیم</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>به‌روزرسانی</translation>
    </message>
    <message>
        <source>Downloading latest firmware</source>
        <translation>در حال دریافت آخرین فریم‌ور</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>در حال به‌روزرسانی</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>نامشخص</translation>
    </message>
    <message>
        <source>Server connection error</source>
        <translation>خطا در اتصال به سرور</translation>
    </message>
    <message>
        <source>Update completed successfully</source>
        <translation>به‌روزرسانی با موفقیت انجام شد</translation>
    </message>
    <message>
        <source>Update requires WiFi connection to module</source>
        <translation>برای به‌روزرسانی باید از طریق وای‌فای به ماژول وصل باشید</translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>به‌روزرسانی ناموفق بود</translation>
    </message>
</context>
<context>
    <name>WifiNetworkRow</name>
    <message>
        <source>Password required</source>
        <translation>نیاز به رمز عبور</translation>
    </message>
    <message>
        <source>Open network</source>
        <translation>شبکه باز</translation>
    </message>
</context>
<context>
    <name>WifiScanPanel</name>
    <message>
        <source>Scanning nearby networks…</source>
        <translation>در حال جست‌وجوی شبکه‌های اطراف…</translation>
    </message>
    <message>
        <source>Scan networks</source>
        <translation>جست‌وجوی شبکه‌ها</translation>
    </message>
    <message>
        <source>Couldn’t scan networks. You can still enter the Wi-Fi name manually.</source>
        <translation>جست‌وجوی شبکه‌ها انجام نشد. همچنان می‌توانید نام وای‌فای را دستی وارد کنید.</translation>
    </message>
    <message>
        <source>No networks found. Move closer to your router and try again.</source>
        <translation>شبکه‌ای پیدا نشد. به روتر نزدیک‌تر شوید و دوباره امتحان کنید.</translation>
    </message>
</context>
<context>
    <name>ModuleNetworkSettingsV</name>
    <message>
        <source>How would you communicate with the device?</source>
        <translation>چگونه می‌خواهید با دستگاه ارتباط برقرار کنید؟</translation>
    </message>
    <message>
        <source>Choose one of the options below</source>
        <translation>یکی از گزینه‌های زیر را انتخاب کنید</translation>
    </message>
    <message>
        <source>Connect to WiFi</source>
        <translation>اتصال به وای‌فای</translation>
    </message>
    <message>
        <source>Device will connect to your home or office WiFi</source>
        <translation>دستگاه به وای‌فای خانه یا محل کار شما وصل می‌شود</translation>
    </message>
    <message>
        <source>Create Hotspot</source>
        <translation>ایجاد هات‌اسپات</translation>
    </message>
    <message>
        <source>Device creates its own network</source>
        <translation>دستگاه شبکه خودش را می‌سازد</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>رمز عبور</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>تنظیمات پیشرفته</translation>
    </message>
    <message>
        <source>Static IP</source>
        <translation>آی‌پی ثابت</translation>
    </message>
    <message>
        <source>Gateway IP</source>
        <translation>آی‌پی دروازه</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Network Setup</source>
        <translation>تنظیم شبکه</translation>
    </message>
    <message>
        <source>Network Name</source>
        <translation>نام شبکه</translation>
    </message>
    <message>
        <source>WiFi Name</source>
        <translation>نام وای‌فای</translation>
    </message>
    <message>
        <source>Choose a name for your network</source>
        <translation>یک نام برای شبکه خود انتخاب کنید</translation>
    </message>
    <message>
        <source>e.g. MyHomeWiFi</source>
        <translation>مثلاً MyHomeWiFi</translation>
    </message>
    <message>
        <source>No password is required for this network</source>
        <translation>این شبکه به رمز عبور نیاز ندارد</translation>
    </message>
    <message>
        <source>Choose a strong password (min 8 chars)</source>
        <translation>یک رمز عبور قوی انتخاب کنید (حداقل ۸ کاراکتر)</translation>
    </message>
    <message>
        <source>Enter the WiFi password</source>
        <translation>رمز عبور وای‌فای را وارد کنید</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>پنهان کردن رمز عبور</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>نمایش رمز عبور</translation>
    </message>
    <message>
        <source>your device</source>
        <translation>دستگاه شما</translation>
    </message>
    <message>
        <source>selected network</source>
        <translation>شبکه انتخاب‌شده</translation>
    </message>
    <message>
        <source>The Device will create a Wi‑Fi network named '%1'. Connect your phone to this network to access the device.</source>
        <translation>دستگاه یک شبکه وای‌فای با نام «%1» می‌سازد. برای دسترسی به دستگاه، گوشی خود را به این شبکه وصل کنید.</translation>
    </message>
    <message>
        <source>Device will join '%1' network and be accessible through your router.</source>
        <translation>دستگاه به شبکه «%1» وصل می‌شود و از طریق روتر شما در دسترس خواهد بود.</translation>
    </message>
    <message>
        <source>Field cannot be empty</source>
        <translation>این فیلد نمی‌تواند خالی باشد</translation>
    </message>
    <message>
        <source>Password must be at least 8 characters</source>
        <translation>رمز عبور باید حداقل ۸ کاراکتر باشد</translation>
    </message>
    <message>
        <source>Error configuring module</source>
        <translation>خطا در پیکربندی ماژول</translation>
    </message>
    <message>
        <source>Saving...</source>
        <translation>در حال ذخیره...</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>ذخیره شد</translation>
    </message>
</context>
</TS>
