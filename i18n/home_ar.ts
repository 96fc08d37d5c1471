<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>HomeView</name>
    <message>
        <source>TAVIK</source>
        <translation>تاويك</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>الإشعارات</translation>
    </message>
    <message>
        <source>No modules in this location</source>
        <translation>لا توجد وحدات في هذا الموقع</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>القائمة</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>تحديث</translation>
    </message>
</context>
<context>
    <name>ModuleSectionV</name>
    <message>
        <source>Outputs</source>
        <translation>المخارج</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>لا توجد بيانات</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Locations</source>
        <translation>المواقع</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>إخفاء</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>إزالة</translation>
    </message>
    <message>
        <source>Update device software</source>
        <translation>تحديث برنامج الجهاز</translation>
    </message>
    <message>
        <source>To update, you must be connected to the device local Wi‑Fi network.</source>
        <translation>للتحديث، يجب أن تكون متصلاً بشبكة Wi-Fi المحلية للجهاز.</translation>
    </message>
</context>
<context>
    <name>DrawerV</name>
    <message>
        <source>Sign out from this account?</source>
        <translation>تسجيل الخروج من هذا الحساب؟</translation>
    </message>
    <message>
        <source>TAVIK</source>
        <translation>تاويك</translation>
    </message>
    <message>
        <source>User</source>
        <translation>المستخدم</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>المظهر</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>الإشعارات</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>الأجهزة</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>الاتصال بالدعم</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>الخصوصية</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>الحساب</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>تسجيل الخروج</translation>
    </message>
    <message>
        <source>App version</source>
        <translation>إصدار التطبيق</translation>
    </message>
    <message>
        <source>Locations</source>
        <translation>المواقع</translation>
    </message>
    <message>
        <source>Sort modules</source>
        <translation>ترتيب الوحدات</translation>
    </message>
    <message>
        <source>Manage locations</source>
        <translation>إدارة المواقع</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>يدوي</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>النوع</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Edit manual order</source>
        <translation>تعديل الترتيب اليدوي</translation>
    </message>
</context>
<context>
    <name>HomeLocations</name>
    <message>
        <source>All</source>
        <translation>الكل</translation>
    </message>
    <message>
        <source>Unassigned</source>
        <translation>غير معيّن</translation>
    </message>
</context>
<context>
    <name>HomeLocationsV</name>
    <message>
        <source>Locations</source>
        <translation>المواقع</translation>
    </message>
    <message>
        <source>Add location</source>
        <translation>إضافة موقع</translation>
    </message>
    <message>
        <source>Create location</source>
        <translation>إنشاء موقع</translation>
    </message>
    <message>
        <source>No locations yet</source>
        <translation>لا توجد مواقع بعد</translation>
    </message>
    <message>
        <source>Group modules by home, workplace, customer, or any location. This is optional and works offline.</source>
        <translation>جمّع الوحدات حسب المنزل أو مكان العمل أو العميل أو أي موقع. هذا اختياري ويعمل دون اتصال.</translation>
    </message>
    <message>
        <source>No modules</source>
        <translation>لا توجد وحدات</translation>
    </message>
    <message>
        <source>1 module</source>
        <translation>وحدة واحدة</translation>
    </message>
    <message>
        <source>%1 modules</source>
        <translation>%1 وحدات</translation>
    </message>
    <message>
        <source>Assign modules</source>
        <translation>تعيين الوحدات</translation>
    </message>
    <message>
        <source>Rename location</source>
        <translation>إعادة تسمية الموقع</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Delete location?</source>
        <translation>حذف الموقع؟</translation>
    </message>
    <message>
        <source>This removes &quot;%1&quot; from your locations. Modules are not deleted.</source>
        <translation>ستتم إزالة &quot;%1&quot; من مواقعك. لن تُحذف الوحدات.</translation>
    </message>
    <message>
        <source>No modules available</source>
        <translation>لا توجد وحدات متاحة</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>More</source>
        <translation>المزيد</translation>
    </message>
    <message>
        <source>Drag, or press Alt+Up or Alt+Down, to move</source>
        <translation>للنقل اسحب أو اضغط Alt+أعلى أو Alt+أسفل</translation>
    </message>
    <message>
        <source>Location name</source>
        <translation>اسم الموقع</translation>
    </message>
    <message>
        <source>Assign locations</source>
        <translation>تعيين المواقع</translation>
    </message>
    <message>
        <source>Manual order</source>
        <translation>الترتيب اليدوي</translation>
    </message>
    <message>
        <source>No modules in this location</source>
        <translation>لا توجد وحدات في هذا الموقع</translation>
    </message>
</context>
<context>
    <name>PrivacyOptionsSheet</name>
    <message>
        <source>Privacy</source>
        <translation>الخصوصية</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>سياسة الخصوصية</translation>
    </message>
    <message>
        <source>Privacy Choices</source>
        <translation>خيارات الخصوصية</translation>
    </message>
</context>
</TS>
