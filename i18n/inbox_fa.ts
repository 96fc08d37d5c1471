<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>NotificationSettingsState</name>
    <message>
        <source>Alarm Triggered</source>
        <translation>آژیر فعال شد</translation>
    </message>
    <message>
        <source>Alarm Armed</source>
        <translation>دزدگیر فعال شد</translation>
    </message>
    <message>
        <source>Alarm Disarmed</source>
        <translation>دزدگیر غیرفعال شد</translation>
    </message>
    <message>
        <source>Run schedule</source>
        <translation>اجرای زمان‌بندی</translation>
    </message>
    <message>
        <source>Schedule Recovered</source>
        <translation>بازیابی زمان‌بندی</translation>
    </message>
    <message>
        <source>IFTTT task executed</source>
        <translation>سناریوی IFTTT اجرا شد</translation>
    </message>
    <message>
        <source>Push Notification</source>
        <translation>نوتیفیکیشن</translation>
    </message>
    <message>
        <source>Instant alerts to your phone</source>
        <translation>هشدار فوری روی گوشی شما</translation>
    </message>
    <message>
        <source>Cloud SMS</source>
        <translation>پیامک ابری</translation>
    </message>
    <message>
        <source>SMS via cloud server (uses credit)</source>
        <translation>پیامک از طریق سرور ابری (از اعتبار کم می‌شود)</translation>
    </message>
    <message>
        <source>Cloud Call</source>
        <translation>تماس ابری</translation>
    </message>
    <message>
        <source>Voice call via cloud server (uses credit)</source>
        <translation>تماس صوتی از طریق سرور ابری (از اعتبار کم می‌شود)</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>پیامک</translation>
    </message>
    <message>
        <source>Direct SMS via the device SIM.</source>
        <translation>پیامک مستقیم از سیم‌کارت دستگاه.</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>تماس</translation>
    </message>
    <message>
        <source>Direct call via the device SIM.</source>
        <translation>تماس مستقیم از سیم‌کارت دستگاه.</translation>
    </message>
    <message>
        <source>Loading settings…</source>
        <translation>در حال بارگذاری تنظیمات…</translation>
    </message>
    <message>
        <source>Unavailable. Check the connection and retry.</source>
        <translation>در دسترس نیست. اتصال را بررسی کرده و دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>Connect locally to manage this setting.</source>
        <translation>برای مدیریت این تنظیم به صورت محلی وصل شوید.</translation>
    </message>
    <message>
        <source>Only the device owner can manage this setting.</source>
        <translation>فقط مالک دستگاه می‌تواند این تنظیم را مدیریت کند.</translation>
    </message>
    <message>
        <source>Could not load this setting. Retry.</source>
        <translation>این تنظیم بارگذاری نشد. دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>No route is currently available.</source>
        <translation>در حال حاضر هیچ مسیری در دسترس نیست.</translation>
    </message>
    <message>
        <source>Cloud notification settings are unavailable. Reload and try again.</source>
        <translation>تنظیمات اعلان ابری در دسترس نیست. دوباره بارگذاری کرده و مجدد تلاش کنید.</translation>
    </message>
    <message>
        <source>Direct SIM settings are not loaded. Reload and try again.</source>
        <translation>تنظیمات مستقیم سیم‌کارت بارگذاری نشده است. دوباره بارگذاری کرده و مجدد تلاش کنید.</translation>
    </message>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>برای تغییر این تنظیم، به وای‌فای محلی دستگاه وصل شوید</translation>
    </message>
    <message>
        <source>Direct SIM settings are currently unavailable.</source>
        <translation>تنظیمات مستقیم سیم‌کارت در حال حاضر در دسترس نیست.</translation>
    </message>
    <message>
        <source>Some changes may have been applied. Settings were reloaded; review them before trying again.</source>
        <translation>ممکن است برخی تغییرات اعمال شده باشند. تنظیمات دوباره بارگذاری شد؛ پیش از تلاش مجدد آن‌ها را بررسی کنید.</translation>
    </message>
    <message>
        <source>Error saving changes</source>
        <translation>خطا در ذخیره تغییرات</translation>
    </message>
</context>
<context>
    <name>SupportStatus</name>
    <message>
        <source>Received</source>
        <translation>دریافت شد</translation>
    </message>
    <message>
        <source>In progress</source>
        <translation>در حال بررسی</translation>
    </message>
    <message>
        <source>Waiting for you</source>
        <translation>در انتظار پاسخ شما</translation>
    </message>
    <message>
        <source>Resolved</source>
        <translation>حل شد</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>بسته شد</translation>
    </message>
</context>
<context>
    <name>SupportCategory</name>
    <message>
        <source>Account and access</source>
        <translation>حساب و دسترسی</translation>
    </message>
    <message>
        <source>App or website</source>
        <translation>برنامه یا وب‌سایت</translation>
    </message>
    <message>
        <source>Connectivity</source>
        <translation>اتصال</translation>
    </message>
    <message>
        <source>Device problem</source>
        <translation>مشکل دستگاه</translation>
    </message>
    <message>
        <source>General help</source>
        <translation>راهنمای عمومی</translation>
    </message>
</context>
</TS>
