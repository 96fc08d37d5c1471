<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>DashboardAlerts</name>
    <message>
        <source>Error</source>
        <translation>خطا</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>قطع</translation>
    </message>
    <message>
        <source>Not Found</source>
        <translation>پیدا نشد</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>نامشخص</translation>
    </message>
    <message>
        <source>%1 is unreachable</source>
        <translation>%1 در دسترس نیست</translation>
    </message>
    <message>
        <source>Local and remote connections are not available.</source>
        <translation>اتصال محلی و راه دور در دسترس نیست.</translation>
    </message>
    <message>
        <source>%1 siren is active</source>
        <translation>آژیر %1 فعال است</translation>
    </message>
    <message>
        <source>Alarm siren output is on.</source>
        <translation>خروجی آژیر هشدار روشن است.</translation>
    </message>
    <message>
        <source>%1 security %2</source>
        <translation>امنیت %1: %2</translation>
    </message>
    <message>
        <source>Check zones and siren state.</source>
        <translation>زون‌ها و وضعیت آژیر را بررسی کنید.</translation>
    </message>
    <message>
        <source>%1 needs attention</source>
        <translation>%1 نیاز به بررسی دارد</translation>
    </message>
    <message>
        <source>%1 water sensor</source>
        <translation>سنسور آب %1</translation>
    </message>
    <message>
        <source>The water sensor needs attention.</source>
        <translation>سنسور آب نیاز به بررسی دارد.</translation>
    </message>
</context>
<context>
    <name>HomeDashboardV</name>
    <message>
        <source>Online</source>
        <translation>آنلاین</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation>در دسترس نیست</translation>
    </message>
    <message>
        <source>Output </source>
        <translation>خروجی </translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>قفل</translation>
    </message>
    <message>
        <source>On</source>
        <translation>روشن</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>خاموش</translation>
    </message>
    <message>
        <source>Input </source>
        <translation>ورودی </translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>سنسور</translation>
    </message>
    <message>
        <source>Water level</source>
        <translation>سطح آب</translation>
    </message>
    <message>
        <source>Scene </source>
        <translation>سناریو </translation>
    </message>
    <message>
        <source>Run</source>
        <translation>اجرا</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>امنیت</translation>
    </message>
    <message>
        <source>Schedule </source>
        <translation>زمان‌بندی </translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>فعال</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>غیرفعال</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>آماده</translation>
    </message>
    <message>
        <source>Important alerts</source>
        <translation>هشدارهای مهم</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>علاقه‌مندی‌ها</translation>
    </message>
    <message>
        <source>Rooms</source>
        <translation>اتاق‌ها</translation>
    </message>
    <message>
        <source>Watering</source>
        <translation>آبیاری</translation>
    </message>
    <message>
        <source>Home control</source>
        <translation>کنترل خانه</translation>
    </message>
    <message>
        <source>All modules</source>
        <translation>همه ماژول‌ها</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>علاقه‌مندی</translation>
    </message>
    <message>
        <source>Siren</source>
        <translation>آژیر</translation>
    </message>
    <message>
        <source>No water value is available yet.</source>
        <translation>هنوز مقداری برای آب در دسترس نیست.</translation>
    </message>
    <message>
        <source>No watering schedules are configured.</source>
        <translation>هیچ زمان‌بندی آبیاری تنظیم نشده است.</translation>
    </message>
    <message>
        <source>Rename room</source>
        <translation>تغییر نام اتاق</translation>
    </message>
    <message>
        <source>Add room</source>
        <translation>افزودن اتاق</translation>
    </message>
    <message>
        <source>Room name</source>
        <translation>نام اتاق</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Add to room</source>
        <translation>افزودن به اتاق</translation>
    </message>
    <message>
        <source>Remove favorite</source>
        <translation>حذف از علاقه‌مندی‌ها</translation>
    </message>
    <message>
        <source>Add favorite</source>
        <translation>افزودن به علاقه‌مندی‌ها</translation>
    </message>
    <message>
        <source>Remove from favorites</source>
        <translation>حذف از علاقه‌مندی‌ها</translation>
    </message>
    <message>
        <source>Add to favorites</source>
        <translation>افزودن به علاقه‌مندی‌ها</translation>
    </message>
    <message>
        <source>Remove from this room</source>
        <translation>حذف از این اتاق</translation>
    </message>
    <message>
        <source>Open module</source>
        <translation>باز کردن ماژول</translation>
    </message>
    <message>
        <source>Dashboard sections</source>
        <translation>بخش‌های داشبورد</translation>
    </message>
    <message>
        <source>Hide, show, or reorder dashboard sections.</source>
        <translation>بخش‌های داشبورد را پنهان، نمایان یا جابه‌جا کنید.</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>انتقال به بالا</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>انتقال به پایین</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>داشبورد</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>افزودن</translation>
    </message>
    <message>
        <source>Add item</source>
        <translation>افزودن مورد</translation>
    </message>
    <message>
        <source>Manage sections</source>
        <translation>مدیریت بخش‌ها</translation>
    </message>
    <message>
        <source>More</source>
        <translation>بیشتر</translation>
    </message>
    <message>
        <source>Delete room</source>
        <translation>حذف اتاق</translation>
    </message>
    <message>
        <source>Room options</source>
        <translation>گزینه‌های اتاق</translation>
    </message>
    <message>
        <source>Room is empty</source>
        <translation>اتاق خالی است</translation>
    </message>
    <message>
        <source>Add dashboard items to this room from the Add menu.</source>
        <translation>از منوی افزودن، موارد داشبورد را به این اتاق اضافه کنید.</translation>
    </message>
    <message>
        <source>No favorites yet</source>
        <translation>هنوز علاقه‌مندی ندارید</translation>
    </message>
    <message>
        <source>Add outputs, sensors, scenes, schedules, or security controls.</source>
        <translation>خروجی‌ها، سنسورها، سناریوها، زمان‌بندی‌ها یا کنترل‌های امنیتی را اضافه کنید.</translation>
    </message>
    <message>
        <source>Room</source>
        <translation>اتاق</translation>
    </message>
    <message>
        <source>Open classic module list</source>
        <translation>باز کردن فهرست کلاسیک ماژول‌ها</translation>
    </message>
    <message>
        <source>No modules are visible</source>
        <translation>هیچ ماژولی نمایش داده نمی‌شود</translation>
    </message>
    <message>
        <source>New or hidden modules can still appear above while pairing.</source>
        <translation>ماژول‌های جدید یا پنهان هنگام جفت‌سازی همچنان ممکن است در بالا ظاهر شوند.</translation>
    </message>
    <message>
        <source>Delete room?</source>
        <translation>اتاق حذف شود؟</translation>
    </message>
    <message>
        <source>This removes &quot;%1&quot; from the dashboard. Devices and modules are not deleted.</source>
        <translation>‏&quot;%1&quot; از داشبورد حذف می‌شود. دستگاه‌ها و ماژول‌ها حذف نمی‌شوند.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
</context>
<context>
    <name>LatestChangesDialog</name>
    <message>
        <source>A new version of the app has been released.</source>
        <translation>نسخه جدید برنامه ها منتشر شده است.</translation>
    </message>
    <message>
        <source>To update the current apps, upgrade your module from the Update section to a version higher than 3.10.</source>
        <translation>برای تغییر برنامه های فعلی باید ماژول خود را از قسمت به روز رسانی به نسخه ای بالاتر از 3.10 ارتقا دهید.</translation>
    </message>
    <message>
        <source>If you can't update the module, download app version 3.00.30 from the website.</source>
        <translation>در صورتی که امکان آپدیت ماژول را ندارید، نسخه 3.00.30 نرم افزار را از وبسایت دانلود کنید</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>به‌روزرسانی</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
</context>
</TS>
