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
</TS>
