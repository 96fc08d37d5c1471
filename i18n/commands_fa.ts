<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>CommunicationService</name>
    <message>
        <source>No local connection to this module, and its cloud access is off</source>
        <translation>اتصال محلی به این ماژول وجود ندارد و دسترسی ابری آن خاموش است</translation>
    </message>
    <message>
        <source>The module refused the command</source>
        <translation>ماژول فرمان را نپذیرفت</translation>
    </message>
    <message>
        <source>The module refused the command: %1</source>
        <translation>ماژول فرمان را نپذیرفت: %1</translation>
    </message>
    <message>
        <source>Module unreachable on the local network and through the cloud</source>
        <translation>ماژول نه در شبکهٔ محلی و نه از طریق ابر در دسترس است</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>خطای اتصال</translation>
    </message>
    <message>
        <source>Request timed out.</source>
        <translation>مهلت درخواست تمام شد.</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>خطا در ارسال اطلاعات</translation>
    </message>
    <message>
        <source>Device not available in this account</source>
        <translation>دستگاه در این حساب در دسترس نیست</translation>
    </message>
    <message>
        <source>Remote access refreshed</source>
        <translation>دسترسی از راه دور تازه‌سازی شد</translation>
    </message>
    <message>
        <source>Couldn't verify device access</source>
        <translation>دسترسی دستگاه بررسی نشد</translation>
    </message>
    <message>
        <source>This account does not have remote access to this device. Connect to the device locally to continue using it. Contact support if you need help linking the device to your account.</source>
        <translation>این حساب به دستگاه دسترسی از راه دور ندارد. برای ادامه استفاده، به دستگاه از طریق شبکه محلی وصل شوید. اگر برای اتصال دستگاه به حساب خود به کمک نیاز دارید، با پشتیبانی تماس بگیرید.</translation>
    </message>
    <message>
        <source>You are signed in with %1. This account does not have remote access to this device. Connect to the device locally to continue using it. Contact support if you need help linking the device to your account.</source>
        <translation>شما با شماره %1 وارد شده‌اید. این حساب به دستگاه دسترسی از راه دور ندارد. برای ادامه استفاده، به دستگاه از طریق شبکه محلی وصل شوید. اگر برای اتصال دستگاه به حساب خود به کمک نیاز دارید، با پشتیبانی تماس بگیرید.</translation>
    </message>
    <message>
        <source>Your account has access to this device, but the connection needed to be refreshed. Please try the command again.</source>
        <translation>حساب شما به این دستگاه دسترسی دارد، اما اتصال نیاز به تازه‌سازی داشت. لطفاً فرمان را دوباره امتحان کنید.</translation>
    </message>
    <message>
        <source>We couldn't check this device's account access. Check your internet connection and try again.</source>
        <translation>نتوانستیم دسترسی حساب به این دستگاه را بررسی کنیم. اتصال اینترنت را بررسی کنید و دوباره تلاش کنید.</translation>
    </message>
</context>
<context>
    <name>DemoModeService</name>
    <message>
        <source>Demo Mode - Changes cannot be saved</source>
        <translation>حالت نمایشی — تغییرات ذخیره نمی‌شوند</translation>
    </message>
    <message>
        <source>Offline Mode - Remote features disabled</source>
        <translation>حالت آفلاین — امکانات راه دور غیرفعال هستند</translation>
    </message>
</context>
<context>
    <name>ModuleWriteQueue</name>
    <message>
        <source>Not saved: the module was removed from this app</source>
        <translation>ذخیره نشد: این ماژول از این برنامه حذف شده است</translation>
    </message>
</context>
</TS>
