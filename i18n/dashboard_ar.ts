<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>DashboardAlerts</name>
    <message>
        <source>Error</source>
        <translation>خطأ</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>Not Found</source>
        <translation>غير موجود</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>غير معروف</translation>
    </message>
    <message>
        <source>%1 is unreachable</source>
        <translation>يتعذر الوصول إلى %1</translation>
    </message>
    <message>
        <source>Local and remote connections are not available.</source>
        <translation>الاتصالات المحلية والبعيدة غير متاحة.</translation>
    </message>
    <message>
        <source>%1 siren is active</source>
        <translation>صفارة %1 نشطة</translation>
    </message>
    <message>
        <source>Alarm siren output is on.</source>
        <translation>مخرج صفارة الإنذار قيد التشغيل.</translation>
    </message>
    <message>
        <source>%1 security %2</source>
        <translation>أمان %1: %2</translation>
    </message>
    <message>
        <source>Check zones and siren state.</source>
        <translation>تحقق من المناطق وحالة الصفارة.</translation>
    </message>
    <message>
        <source>%1 needs attention</source>
        <translation>يحتاج %1 إلى الانتباه</translation>
    </message>
    <message>
        <source>%1 water sensor</source>
        <translation>مستشعر الماء في %1</translation>
    </message>
    <message>
        <source>The water sensor needs attention.</source>
        <translation>يحتاج مستشعر الماء إلى الانتباه.</translation>
    </message>
</context>
<context>
    <name>HomeDashboardV</name>
    <message>
        <source>Online</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation>يتعذر الوصول</translation>
    </message>
    <message>
        <source>Output </source>
        <translation>المخرج </translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>مقفل</translation>
    </message>
    <message>
        <source>On</source>
        <translation>تشغيل</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>Input </source>
        <translation>المدخل </translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>مستشعر</translation>
    </message>
    <message>
        <source>Water level</source>
        <translation>مستوى الماء</translation>
    </message>
    <message>
        <source>Scene </source>
        <translation>المشهد </translation>
    </message>
    <message>
        <source>Run</source>
        <translation>تشغيل</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>الأمان</translation>
    </message>
    <message>
        <source>Schedule </source>
        <translation>الجدول </translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>مفعّل</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>معطّل</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>جاهز</translation>
    </message>
    <message>
        <source>Important alerts</source>
        <translation>تنبيهات مهمة</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>المفضلة</translation>
    </message>
    <message>
        <source>Rooms</source>
        <translation>الغرف</translation>
    </message>
    <message>
        <source>Watering</source>
        <translation>الري</translation>
    </message>
    <message>
        <source>Home control</source>
        <translation>التحكم بالمنزل</translation>
    </message>
    <message>
        <source>All modules</source>
        <translation>كل الوحدات</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>مفضلة</translation>
    </message>
    <message>
        <source>Siren</source>
        <translation>الصفارة</translation>
    </message>
    <message>
        <source>No water value is available yet.</source>
        <translation>لا توجد قيمة للماء بعد.</translation>
    </message>
    <message>
        <source>No watering schedules are configured.</source>
        <translation>لم يتم إعداد أي جداول ري.</translation>
    </message>
    <message>
        <source>Rename room</source>
        <translation>إعادة تسمية الغرفة</translation>
    </message>
    <message>
        <source>Add room</source>
        <translation>إضافة غرفة</translation>
    </message>
    <message>
        <source>Room name</source>
        <translation>اسم الغرفة</translation>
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
        <source>Add to room</source>
        <translation>إضافة إلى غرفة</translation>
    </message>
    <message>
        <source>Remove favorite</source>
        <translation>إزالة من المفضلة</translation>
    </message>
    <message>
        <source>Add favorite</source>
        <translation>إضافة إلى المفضلة</translation>
    </message>
    <message>
        <source>Remove from favorites</source>
        <translation>إزالة من المفضلة</translation>
    </message>
    <message>
        <source>Add to favorites</source>
        <translation>إضافة إلى المفضلة</translation>
    </message>
    <message>
        <source>Remove from this room</source>
        <translation>إزالة من هذه الغرفة</translation>
    </message>
    <message>
        <source>Open module</source>
        <translation>فتح الوحدة</translation>
    </message>
    <message>
        <source>Dashboard sections</source>
        <translation>أقسام لوحة التحكم</translation>
    </message>
    <message>
        <source>Hide, show, or reorder dashboard sections.</source>
        <translation>أخفِ أقسام لوحة التحكم أو أظهرها أو أعد ترتيبها.</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>نقل لأعلى</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>نقل لأسفل</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>لوحة التحكم</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
    <message>
        <source>Add item</source>
        <translation>إضافة عنصر</translation>
    </message>
    <message>
        <source>Manage sections</source>
        <translation>إدارة الأقسام</translation>
    </message>
    <message>
        <source>More</source>
        <translation>المزيد</translation>
    </message>
    <message>
        <source>Delete room</source>
        <translation>حذف الغرفة</translation>
    </message>
    <message>
        <source>Room options</source>
        <translation>خيارات الغرفة</translation>
    </message>
    <message>
        <source>Room is empty</source>
        <translation>الغرفة فارغة</translation>
    </message>
    <message>
        <source>Add dashboard items to this room from the Add menu.</source>
        <translation>أضف عناصر لوحة التحكم إلى هذه الغرفة من قائمة الإضافة.</translation>
    </message>
    <message>
        <source>No favorites yet</source>
        <translation>لا توجد مفضلات بعد</translation>
    </message>
    <message>
        <source>Add outputs, sensors, scenes, schedules, or security controls.</source>
        <translation>أضف المخارج أو المستشعرات أو المشاهد أو الجداول أو عناصر التحكم الأمنية.</translation>
    </message>
    <message>
        <source>Room</source>
        <translation>غرفة</translation>
    </message>
    <message>
        <source>Open classic module list</source>
        <translation>فتح قائمة الوحدات الكلاسيكية</translation>
    </message>
    <message>
        <source>No modules are visible</source>
        <translation>لا توجد وحدات ظاهرة</translation>
    </message>
    <message>
        <source>New or hidden modules can still appear above while pairing.</source>
        <translation>قد تظهر الوحدات الجديدة أو المخفية في الأعلى أثناء الاقتران.</translation>
    </message>
    <message>
        <source>Delete room?</source>
        <translation>حذف الغرفة؟</translation>
    </message>
    <message>
        <source>This removes &quot;%1&quot; from the dashboard. Devices and modules are not deleted.</source>
        <translation>ستتم إزالة &quot;%1&quot; من لوحة التحكم. لن تُحذف الأجهزة أو الوحدات.</translation>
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
        <translation>تم إصدار نسخة جديدة من التطبيق.</translation>
    </message>
    <message>
        <source>To update the current apps, upgrade your module from the Update section to a version higher than 3.10.</source>
        <translation>لتحديث النسخ الحالية يجب ترقية وحدتك من قسم التحديث إلى إصدار أعلى من 3.10.</translation>
    </message>
    <message>
        <source>If you can't update the module, download app version 3.00.30 from the website.</source>
        <translation>إذا لم تتمكن من تحديث الوحدة، قم بتنزيل إصدار التطبيق 3.00.30 من الموقع.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>التحديث</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
</context>
</TS>
