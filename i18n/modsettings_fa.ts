<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>ConnectionChip</name>
    <message>
        <source>Connecting…</source>
        <translation>در حال اتصال…</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>Local only</source>
        <translation>فقط محلی</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>آنلاین</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation>در دسترس نیست</translation>
    </message>
</context>
<context>
    <name>LocalFlows</name>
    <message>
        <source>Set device time using phone time?</source>
        <translation>زمان دستگاه با زمان گوشی تنظیم شود؟</translation>
    </message>
    <message>
        <source>Failed to set time</source>
        <translation>تنظیم زمان ناموفق بود</translation>
    </message>
    <message>
        <source>Device time set</source>
        <translation>زمان دستگاه تنظیم شد</translation>
    </message>
</context>
<context>
    <name>MQTTEV</name>
    <message>
        <source>Saved, restarting...</source>
        <translation>ذخیره شد، در حال راه‌اندازی مجدد...</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>خطا در ارسال اطلاعات</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>فعال</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>سرور</translation>
    </message>
    <message>
        <source>User</source>
        <translation>کاربر</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>رمز عبور</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>MQTT settings</source>
        <translation>تنظیمات MQTT</translation>
    </message>
</context>
<context>
    <name>ModuleDetailsV</name>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>برای تغییر این تنظیم، به وای‌فای محلی دستگاه وصل شوید</translation>
    </message>
    <message>
        <source>General settings</source>
        <translation>تنظیمات عمومی</translation>
    </message>
    <message>
        <source>Network settings</source>
        <translation>تنظیمات شبکه</translation>
    </message>
    <message>
        <source>Internet connection</source>
        <translation>اتصال اینترنت</translation>
    </message>
    <message>
        <source>Set time</source>
        <translation>تنظیم زمان</translation>
    </message>
    <message>
        <source>RF Signals</source>
        <translation>سیگنال‌های RF</translation>
    </message>
    <message>
        <source>Zones &amp; Keyfobs</source>
        <translation>زون‌ها و ریموت‌ها</translation>
    </message>
    <message>
        <source>Security settings</source>
        <translation>تنظیمات امنیتی</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>اعلان‌ها</translation>
    </message>
    <message>
        <source>Sharing</source>
        <translation>اشتراک‌گذاری</translation>
    </message>
    <message>
        <source>Modbus server</source>
        <translation>سرور Modbus</translation>
    </message>
    <message>
        <source>Device info</source>
        <translation>اطلاعات دستگاه</translation>
    </message>
    <message>
        <source>This device is not connected to the internet. First go to Internet Connection settings.</source>
        <translation>این دستگاه به اینترنت متصل نیست. ابتدا به تنظیمات اتصال اینترنت بروید.</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>ماژول</translation>
    </message>
    <message>
        <source>Please enter reservoir specifications</source>
        <translation>لطفاً مشخصات مخزن را وارد کنید</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>دما</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>رطوبت</translation>
    </message>
    <message>
        <source>Schedules</source>
        <translation>برنامه‌های زمانی</translation>
    </message>
    <message>
        <source>If-Then</source>
        <translation>اگر-آنگاه</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Local connection required</source>
        <translation>اتصال محلی لازم است</translation>
    </message>
</context>
<context>
    <name>ModuleInfoV</name>
    <message>
        <source>Refresh (long-press for live)</source>
        <translation>بازخوانی (برای حالت زنده نگه دارید)</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>اشتراک‌گذاری</translation>
    </message>
    <message>
        <source>LIVE</source>
        <translation>زنده</translation>
    </message>
    <message>
        <source>Device info</source>
        <translation>اطلاعات دستگاه</translation>
    </message>
    <message>
        <source>Stop live updates</source>
        <translation>توقف به‌روزرسانی زنده</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>قطع</translation>
    </message>
    <message>
        <source>Device info copied</source>
        <translation>اطلاعات دستگاه کپی شد</translation>
    </message>
    <message>
        <source>%1 copied</source>
        <translation>%1 کپی شد</translation>
    </message>
    <message>
        <source>Reboot device</source>
        <translation>راه‌اندازی مجدد دستگاه</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>راه‌اندازی مجدد</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Reboot this device now?</source>
        <translation>این دستگاه اکنون راه‌اندازی مجدد شود؟</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>خطا در ارسال اطلاعات</translation>
    </message>
    <message>
        <source>Connectivity</source>
        <translation>اتصال‌پذیری</translation>
    </message>
    <message>
        <source>Local connection active; this older firmware may report Wi-Fi incorrectly</source>
        <translation>اتصال محلی فعال است؛ این فریم‌ور قدیمی ممکن است وضعیت وای‌فای را نادرست گزارش کند</translation>
    </message>
    <message>
        <source>Not known right now</source>
        <translation>فعلاً نامشخص</translation>
    </message>
    <message>
        <source>Internet</source>
        <translation>اینترنت</translation>
    </message>
    <message>
        <source>Local connection</source>
        <translation>اتصال محلی</translation>
    </message>
    <message>
        <source>Local IP</source>
        <translation>IP محلی</translation>
    </message>
    <message>
        <source>Cellular</source>
        <translation>سلولی</translation>
    </message>
    <message>
        <source>Status unavailable</source>
        <translation>وضعیت در دسترس نیست</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>سیگنال</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>شبکه</translation>
    </message>
    <message>
        <source>Registered</source>
        <translation>ثبت شده</translation>
    </message>
    <message>
        <source>Not registered</source>
        <translation>ثبت نشده</translation>
    </message>
    <message>
        <source>Mobile data</source>
        <translation>داده همراه</translation>
    </message>
    <message>
        <source>GPRS internet</source>
        <translation>اینترنت GPRS</translation>
    </message>
    <message>
        <source>GPRS is connected, but internet data is failing.</source>
        <translation>GPRS متصل است، اما داده اینترنت کار نمی‌کند.</translation>
    </message>
    <message>
        <source>Roaming</source>
        <translation>رومینگ</translation>
    </message>
    <message>
        <source>SMS pending</source>
        <translation>پیامک در انتظار</translation>
    </message>
    <message>
        <source>Ringing</source>
        <translation>در حال زنگ خوردن</translation>
    </message>
    <message>
        <source>System</source>
        <translation>سیستم</translation>
    </message>
    <message>
        <source>Software reset</source>
        <translation>بازنشانی نرم‌افزاری</translation>
    </message>
    <message>
        <source>Watchdog</source>
        <translation>نگهبان (Watchdog)</translation>
    </message>
    <message>
        <source>Brownout</source>
        <translation>افت ولتاژ</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>استثنا</translation>
    </message>
    <message>
        <source>Stack overflow</source>
        <translation>سرریز پشته</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>سایر</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>نسخه فریم‌ور</translation>
    </message>
    <message>
        <source>Hardware version</source>
        <translation>نسخه سخت‌افزار</translation>
    </message>
    <message>
        <source>Uptime</source>
        <translation>مدت روشن بودن</translation>
    </message>
    <message>
        <source>Device time</source>
        <translation>زمان دستگاه</translation>
    </message>
    <message>
        <source>Last reset</source>
        <translation>آخرین بازنشانی</translation>
    </message>
    <message>
        <source>Fatal error reported</source>
        <translation>خطای جدی گزارش شده است</translation>
    </message>
    <message>
        <source>Storage error</source>
        <translation>خطای حافظهٔ ذخیره‌سازی</translation>
    </message>
    <message>
        <source>Firmware update error</source>
        <translation>خطای به‌روزرسانی فرم‌ور</translation>
    </message>
    <message>
        <source>Low memory</source>
        <translation>حافظه کم است</translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <translation>وای‌فای</translation>
    </message>
    <message>
        <source>Connected · %1%</source>
        <translation>متصل · %1٪</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>متصل نیست</translation>
    </message>
    <message>
        <source>Not configured</source>
        <translation>پیکربندی نشده</translation>
    </message>
    <message>
        <source>Wi-Fi IP</source>
        <translation>IP وای‌فای</translation>
    </message>
    <message>
        <source>Ethernet IP</source>
        <translation>IP اترنت</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>نامشخص</translation>
    </message>
</context>
<context>
    <name>ModuleSettingsV</name>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>برای تغییر این تنظیم، به وای‌فای محلی دستگاه وصل شوید</translation>
    </message>
    <message>
        <source>General settings</source>
        <translation>تنظیمات عمومی</translation>
    </message>
    <message>
        <source>Network settings</source>
        <translation>تنظیمات شبکه</translation>
    </message>
    <message>
        <source>Inputs</source>
        <translation>ورودی‌ها</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>اعلان‌ها</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>رویدادها</translation>
    </message>
    <message>
        <source>Internet connection</source>
        <translation>اتصال اینترنت</translation>
    </message>
    <message>
        <source>MQTT settings</source>
        <translation>تنظیمات MQTT</translation>
    </message>
    <message>
        <source>Modbus server</source>
        <translation>سرور Modbus</translation>
    </message>
    <message>
        <source>Local password</source>
        <translation>رمز عبور محلی</translation>
    </message>
    <message>
        <source>Sharing</source>
        <translation>اشتراک‌گذاری</translation>
    </message>
    <message>
        <source>Zones &amp; Keyfobs</source>
        <translation>زون‌ها و ریموت‌ها</translation>
    </message>
    <message>
        <source>Security settings</source>
        <translation>تنظیمات امنیتی</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>سناریوها</translation>
    </message>
    <message>
        <source>Advanced controllers</source>
        <translation>کنترلرهای پیشرفته</translation>
    </message>
    <message>
        <source>IR remotes</source>
        <translation>ریموت‌های مادون قرمز</translation>
    </message>
    <message>
        <source>RF Signals</source>
        <translation>سیگنال‌های RF</translation>
    </message>
    <message>
        <source>SIM users</source>
        <translation>کاربران سیم‌کارت</translation>
    </message>
    <message>
        <source>Set time</source>
        <translation>تنظیم زمان</translation>
    </message>
    <message>
        <source>Device info</source>
        <translation>اطلاعات دستگاه</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>به‌روزرسانی</translation>
    </message>
    <message>
        <source>General</source>
        <translation>عمومی</translation>
    </message>
    <message>
        <source>Connectivity</source>
        <translation>اتصال‌پذیری</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>امنیت</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>اتوماسیون</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>دستگاه</translation>
    </message>
    <message>
        <source>Device settings</source>
        <translation>تنظیمات دستگاه</translation>
    </message>
    <message>
        <source>First connect the device to a router/modem</source>
        <translation>ابتدا دستگاه را به روتر/مودم وصل کنید</translation>
    </message>
    <message>
        <source>This device is not connected to the internet. First go to Internet Connection settings.</source>
        <translation>این دستگاه به اینترنت متصل نیست. ابتدا به تنظیمات اتصال اینترنت بروید.</translation>
    </message>
    <message>
        <source>Remove the local password of %1?</source>
        <translation>رمز عبور محلی %1 حذف شود؟</translation>
    </message>
    <message>
        <source>Local password cleared</source>
        <translation>رمز عبور محلی حذف شد</translation>
    </message>
    <message>
        <source>Local password saved</source>
        <translation>رمز عبور محلی ذخیره شد</translation>
    </message>
    <message>
        <source>Error configuring module</source>
        <translation>خطا در پیکربندی ماژول</translation>
    </message>
</context>
<context>
    <name>SubModuleInputV</name>
    <message>
        <source>Input %1</source>
        <translation>ورودی %1</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>فعال</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>غیرفعال</translation>
    </message>
</context>
<context>
    <name>SubModuleSwitchV</name>
    <message>
        <source>Output %1</source>
        <translation>خروجی %1</translation>
    </message>
    <message>
        <source>On</source>
        <translation>روشن</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>خاموش</translation>
    </message>
</context>
<context>
    <name>dSetLocalPassword</name>
    <message>
        <source>Local password</source>
        <translation>رمز عبور محلی</translation>
    </message>
    <message>
        <source>Set local password for %1.</source>
        <translation>تنظیم رمز عبور محلی برای %1.</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>رمز عبور جدید</translation>
    </message>
    <message>
        <source>Leave empty to disable</source>
        <translation>برای غیرفعال کردن خالی بگذارید</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>نمایش رمز عبور</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>پنهان کردن رمز عبور</translation>
    </message>
</context>
</TS>
