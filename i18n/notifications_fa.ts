<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>EventsV</name>
    <message>
        <source> became </source>
        <translation> شد </translation>
    </message>
    <message>
        <source> executed</source>
        <translation> اجرا شد</translation>
    </message>
    <message>
        <source> resumed after power loss</source>
        <translation> پس از قطع برق ادامه یافت</translation>
    </message>
    <message>
        <source> triggered</source>
        <translation> فعال شد</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>عملیات</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>فعال</translation>
    </message>
    <message>
        <source>Activity</source>
        <translation>فعالیت</translation>
    </message>
    <message>
        <source>Alarm armed</source>
        <translation>دزدگیر فعال شد</translation>
    </message>
    <message>
        <source>Alarm disarmed</source>
        <translation>دزدگیر غیرفعال شد</translation>
    </message>
    <message>
        <source>All</source>
        <translation>همه</translation>
    </message>
    <message>
        <source>Android app</source>
        <translation>برنامه اندروید</translation>
    </message>
    <message>
        <source>App</source>
        <translation>برنامه</translation>
    </message>
    <message>
        <source>Automatic control</source>
        <translation>کنترل خودکار</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>پاک کردن</translation>
    </message>
    <message>
        <source>Cloud SMS could not be sent</source>
        <translation>پیامک ابری ارسال نشد</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Device booted</source>
        <translation>دستگاه روشن شد</translation>
    </message>
    <message>
        <source>Device offline</source>
        <translation>دستگاه آفلاین شد</translation>
    </message>
    <message>
        <source>Device online</source>
        <translation>دستگاه آنلاین شد</translation>
    </message>
    <message>
        <source>Device rebooted</source>
        <translation>دستگاه راه‌اندازی مجدد شد</translation>
    </message>
    <message>
        <source>Entity</source>
        <translation>مورد</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>رویدادها</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>فیلتر</translation>
    </message>
    <message>
        <source>IFTT</source>
        <translation>IFTT</translation>
    </message>
    <message>
        <source>IFTTT task executed</source>
        <translation>وظیفه IFTTT اجرا شد</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>غیرفعال</translation>
    </message>
    <message>
        <source>Input </source>
        <translation>ورودی </translation>
    </message>
    <message>
        <source>Local connection</source>
        <translation>اتصال محلی</translation>
    </message>
    <message>
        <source>Local web interface</source>
        <translation>رابط وب محلی</translation>
    </message>
    <message>
        <source>MQTT</source>
        <translation>MQTT</translation>
    </message>
    <message>
        <source>Modbus</source>
        <translation>Modbus</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>داده‌ای نیست</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>خاموش</translation>
    </message>
    <message>
        <source>On</source>
        <translation>روشن</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>خروجی</translation>
    </message>
    <message>
        <source>Physical input</source>
        <translation>ورودی فیزیکی</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>برنامه‌ها</translation>
    </message>
    <message>
        <source>RF remote</source>
        <translation>ریموت RF</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>بازخوانی</translation>
    </message>
    <message>
        <source>Remote connection</source>
        <translation>اتصال از راه دور</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>پیامک</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>سناریوها</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>زمان‌بندی</translation>
    </message>
    <message>
        <source>Schedule </source>
        <translation>زمان‌بندی </translation>
    </message>
    <message>
        <source>Security</source>
        <translation>امنیت</translation>
    </message>
    <message>
        <source>Siren off</source>
        <translation>آژیر خاموش شد</translation>
    </message>
    <message>
        <source>Siren on</source>
        <translation>آژیر روشن شد</translation>
    </message>
    <message>
        <source>System</source>
        <translation>سیستم</translation>
    </message>
    <message>
        <source>User</source>
        <translation>کاربر</translation>
    </message>
    <message>
        <source>Web app</source>
        <translation>برنامه وب</translation>
    </message>
    <message>
        <source>Windows app</source>
        <translation>برنامه ویندوز</translation>
    </message>
    <message>
        <source>Zone </source>
        <translation>ناحیه </translation>
    </message>
    <message>
        <source>iOS app</source>
        <translation>برنامه iOS</translation>
    </message>
</context>
<context>
    <name>NotificationsV</name>
    <message>
        <source>Device, support, and account updates will appear here.</source>
        <translation>به‌روزرسانی‌های دستگاه، پشتیبانی و حساب اینجا نمایش داده می‌شوند.</translation>
    </message>
    <message>
        <source>Load more</source>
        <translation>بارگذاری بیشتر</translation>
    </message>
    <message>
        <source>Mark all read</source>
        <translation>خواندن همه</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>اعلان‌ها</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>بازخوانی</translation>
    </message>
    <message>
        <source>You're all caught up</source>
        <translation>همه را دیده‌اید</translation>
    </message>
</context>
<context>
    <name>DirectRuleEditorSheet</name>
    <message>
        <source>0 = keep connected</source>
        <translation>0 = اتصال حفظ شود</translation>
    </message>
    <message>
        <source>Add phone numbers that are allowed to call the device.</source>
        <translation>شماره‌تلفن‌هایی را که اجازهٔ تماس با دستگاه دارند اضافه کنید.</translation>
    </message>
    <message>
        <source>Call duration (seconds)</source>
        <translation>مدت تماس (ثانیه)</translation>
    </message>
    <message>
        <source>Call duration must be between 0 and 65535 seconds.</source>
        <translation>مدت تماس باید بین 0 تا 65535 ثانیه باشد.</translation>
    </message>
    <message>
        <source>Select at least one SIM user for direct channels.</source>
        <translation>برای کانال‌های مستقیم دست‌کم یک کاربر سیم‌کارت انتخاب کنید.</translation>
    </message>
</context>
<context>
    <name>NotificationService</name>
    <message>
        <source>Could not initialize notifications</source>
        <translation>راه‌اندازی اعلان‌ها ممکن نشد</translation>
    </message>
</context>
<context>
    <name>NotificationSettingsV</name>
    <message>
        <source>Alarm Siren</source>
        <translation>آژیر دزدگیر</translation>
    </message>
    <message>
        <source>Alarm Status Change</source>
        <translation>تغییر وضعیت دزدگیر</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>تماس</translation>
    </message>
    <message>
        <source>Error getting information</source>
        <translation>خطا در دریافت اطلاعات</translation>
    </message>
    <message>
        <source>Notification Settings</source>
        <translation>تنظیمات اعلان</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>یادآور</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>پیامک</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>ذخیره شد</translation>
    </message>
</context>
<context>
    <name>NotificationSettingsV2</name>
    <message>
        <source>Alert Rules</source>
        <translation>قوانین هشدار</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>ابر</translation>
    </message>
    <message>
        <source>Cloud notifications</source>
        <translation>اعلان‌های ابری</translation>
    </message>
    <message>
        <source>Configure which notification channels to use for each alert type. Channels marked with $ use credit.</source>
        <translation>برای هر نوع هشدار مشخص کنید از کدام کانال‌های اعلان استفاده شود. کانال‌هایی که با $ مشخص شده‌اند از اعتبار استفاده می‌کنند.</translation>
    </message>
    <message>
        <source>Could not load this setting. Retry.</source>
        <translation>این تنظیم بارگذاری نشد. دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>Current Balance</source>
        <translation>موجودی فعلی</translation>
    </message>
    <message>
        <source>Direct SIM notifications</source>
        <translation>اعلان‌های مستقیم سیم‌کارت</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطا</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>در حال بارگذاری…</translation>
    </message>
    <message>
        <source>Manage locally</source>
        <translation>مدیریت محلی</translation>
    </message>
    <message>
        <source>Notification Settings</source>
        <translation>تنظیمات اعلان</translation>
    </message>
    <message>
        <source>Only the device owner can manage this setting.</source>
        <translation>فقط مالک دستگاه می‌تواند این تنظیم را مدیریت کند.</translation>
    </message>
    <message>
        <source>Owner only</source>
        <translation>فقط مالک</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>تلاش دوباره</translation>
    </message>
    <message>
        <source>SIM</source>
        <translation>سیم‌کارت</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Toman</source>
        <translation>تومان</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>در دسترس نیست</translation>
    </message>
</context>
<context>
    <name>EventActorLabel</name>
    <message>
        <source>Unknown</source>
        <translation>نامشخص</translation>
    </message>
</context>
</TS>
