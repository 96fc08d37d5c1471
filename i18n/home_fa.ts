<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>HomeView</name>
    <message>
        <source>TAVIK</source>
        <translation>تاویک</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>اعلان‌ها</translation>
    </message>
    <message>
        <source>No modules in this location</source>
        <translation>ماژولی در این مکان نیست</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>منو</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>بازخوانی</translation>
    </message>
</context>
<context>
    <name>ModuleSectionV</name>
    <message>
        <source>Outputs</source>
        <translation>خروجی‌ها</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>داده‌ای نیست</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Locations</source>
        <translation>مکان‌ها</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>پنهان کردن</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Update device software</source>
        <translation>به‌روزرسانی نرم‌افزار دستگاه</translation>
    </message>
    <message>
        <source>To update, you must be connected to the device local Wi‑Fi network.</source>
        <translation>برای بهروزرسانی، باید به شبکه محلی (وایفای) دستگاه متصل باشید.</translation>
    </message>
</context>
<context>
    <name>DrawerV</name>
    <message>
        <source>Sign out from this account?</source>
        <translation>از حساب کاربری خارج شوید؟</translation>
    </message>
    <message>
        <source>TAVIK</source>
        <translation>تاویک</translation>
    </message>
    <message>
        <source>User</source>
        <translation>کاربر</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>پوسته</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>اعلان‌ها</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>دستگاه‌ها</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>تماس با پشتیبانی</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>حریم خصوصی</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>حساب کاربری</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>App version</source>
        <translation>نسخه برنامه</translation>
    </message>
    <message>
        <source>Locations</source>
        <translation>مکان‌ها</translation>
    </message>
    <message>
        <source>Sort modules</source>
        <translation>مرتب‌سازی ماژول‌ها</translation>
    </message>
    <message>
        <source>Manage locations</source>
        <translation>مدیریت مکان‌ها</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>دستی</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>نام</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>نوع</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>وضعیت</translation>
    </message>
    <message>
        <source>Edit manual order</source>
        <translation>ویرایش ترتیب دستی</translation>
    </message>
</context>
<context>
    <name>HomeLocations</name>
    <message>
        <source>All</source>
        <translation>همه</translation>
    </message>
    <message>
        <source>Unassigned</source>
        <translation>بدون مکان</translation>
    </message>
</context>
<context>
    <name>HomeLocationsV</name>
    <message>
        <source>Locations</source>
        <translation>مکان‌ها</translation>
    </message>
    <message>
        <source>Add location</source>
        <translation>افزودن مکان</translation>
    </message>
    <message>
        <source>Create location</source>
        <translation>ایجاد مکان</translation>
    </message>
    <message>
        <source>No locations yet</source>
        <translation>هنوز مکانی وجود ندارد</translation>
    </message>
    <message>
        <source>Group modules by home, workplace, customer, or any location. This is optional and works offline.</source>
        <translation>ماژول‌ها را بر اساس خانه، محل کار، مشتری یا هر مکانی گروه‌بندی کنید. این کار اختیاری است و بدون اینترنت هم کار می‌کند.</translation>
    </message>
    <message>
        <source>No modules</source>
        <translation>بدون ماژول</translation>
    </message>
    <message>
        <source>1 module</source>
        <translation>۱ ماژول</translation>
    </message>
    <message>
        <source>%1 modules</source>
        <translation>%1 ماژول</translation>
    </message>
    <message>
        <source>Assign modules</source>
        <translation>تخصیص ماژول‌ها</translation>
    </message>
    <message>
        <source>Rename location</source>
        <translation>تغییر نام مکان</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Delete location?</source>
        <translation>مکان حذف شود؟</translation>
    </message>
    <message>
        <source>This removes &quot;%1&quot; from your locations. Modules are not deleted.</source>
        <translation>&quot;%1&quot; از مکانها حذف میشود. ماژولها حذف نمیشوند.</translation>
    </message>
    <message>
        <source>No modules available</source>
        <translation>ماژولی در دسترس نیست</translation>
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
        <source>More</source>
        <translation>بیشتر</translation>
    </message>
    <message>
        <source>Drag, or press Alt+Up or Alt+Down, to move</source>
        <translation>برای جابه‌جایی بکشید یا Alt+بالا یا Alt+پایین را بزنید</translation>
    </message>
    <message>
        <source>Location name</source>
        <translation>نام مکان</translation>
    </message>
    <message>
        <source>Assign locations</source>
        <translation>تخصیص مکان‌ها</translation>
    </message>
    <message>
        <source>Manual order</source>
        <translation>ترتیب دستی</translation>
    </message>
    <message>
        <source>No modules in this location</source>
        <translation>ماژولی در این مکان نیست</translation>
    </message>
</context>
<context>
    <name>PrivacyOptionsSheet</name>
    <message>
        <source>Privacy</source>
        <translation>حریم خصوصی</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>سیاست حفظ حریم خصوصی</translation>
    </message>
    <message>
        <source>Privacy Choices</source>
        <translation>انتخاب‌های حریم خصوصی</translation>
    </message>
</context>
</TS>
