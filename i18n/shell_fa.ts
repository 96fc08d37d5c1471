<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>NetworkValidators</name>
    <message>
        <source>Maximum 31 characters</source>
        <translation>حداکثر ۳۱ کاراکتر</translation>
    </message>
    <message>
        <source>Invalid IP address</source>
        <translation>آدرس IP نامعتبر است</translation>
    </message>
    <message>
        <source>Gateway must be in the same subnet</source>
        <translation>دروازه باید در همان زیرشبکه باشد</translation>
    </message>
</context>
<context>
    <name>PlaceholderPage</name>
    <message>
        <source>This page is not available yet.</source>
        <translation>این صفحه هنوز در دسترس نیست.</translation>
    </message>
</context>
<context>
    <name>RelativeTime</name>
    <message>
        <source>a moment ago</source>
        <translation>چند لحظه پیش</translation>
    </message>
    <message>
        <source>a minute ago</source>
        <translation>یک دقیقه پیش</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes ago</source>
        <translation>
            <numerusform>%n دقیقه پیش</numerusform>
        </translation>
    </message>
    <message>
        <source>about an hour ago</source>
        <translation>حدود یک ساعت پیش</translation>
    </message>
    <message numerus="yes">
        <source>%n hours ago</source>
        <translation>
            <numerusform>%n ساعت پیش</numerusform>
        </translation>
    </message>
    <message>
        <source>a day ago</source>
        <translation>یک روز پیش</translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>%n روز پیش</numerusform>
        </translation>
    </message>
    <message>
        <source>about a month ago</source>
        <translation>حدود یک ماه پیش</translation>
    </message>
    <message numerus="yes">
        <source>%n months ago</source>
        <translation>
            <numerusform>%n ماه پیش</numerusform>
        </translation>
    </message>
    <message>
        <source>about a year ago</source>
        <translation>حدود یک سال پیش</translation>
    </message>
    <message numerus="yes">
        <source>%n years ago</source>
        <translation>
            <numerusform>%n سال پیش</numerusform>
        </translation>
    </message>
    <message>
        <source>now</source>
        <translation>اکنون</translation>
    </message>
    <message>
        <source>%1m</source>
        <translation>%1 دقیقه</translation>
    </message>
    <message>
        <source>%1h</source>
        <translation>%1 ساعت</translation>
    </message>
    <message>
        <source>%1d</source>
        <translation>%1 روز</translation>
    </message>
    <message>
        <source>%1s ago</source>
        <translation>%1 ثانیه پیش</translation>
    </message>
</context>
<context>
    <name>Gallery</name>
    <message>
        <source>Schedules</source>
        <translation>برنامه‌های زمانی</translation>
    </message>
</context>
<context>
    <name>UnreadableItemsRow</name>
    <message>
        <source>1 item this app can't show</source>
        <translation>یک مورد که این برنامه نمی‌تواند نشان دهد</translation>
    </message>
    <message numerus="yes">
        <source>%n items this app can't show</source>
        <translation>
            <numerusform>%n مورد که این برنامه نمی‌تواند نشان دهد</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>Another account's data on this computer could not be erased. Free up disk space and try again.</source>
        <translation>داده‌های حساب کاربری دیگری روی این رایانه پاک نشد. فضای دیسک را آزاد کنید و دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>Cloud service unavailable</source>
        <translation>سرویس ابری در دسترس نیست</translation>
    </message>
</context>
</TS>
