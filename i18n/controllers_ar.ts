<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>ACEditV</name>
    <message>
        <source>Controller name cannot be empty</source>
        <translation>لا يمكن أن يكون اسم وحدة التحكم فارغاً</translation>
    </message>
    <message>
        <source>Sensor not selected</source>
        <translation>لم يتم تحديد المستشعر</translation>
    </message>
    <message>
        <source>Sensor </source>
        <translation>المستشعر </translation>
    </message>
    <message>
        <source>Value</source>
        <translation>القيمة</translation>
    </message>
    <message>
        <source>Output </source>
        <translation>المخرج </translation>
    </message>
    <message>
        <source>New Scenario</source>
        <translation>سيناريو جديد</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Controller Type</source>
        <translation>نوع وحدة التحكم</translation>
    </message>
    <message>
        <source>Measured value</source>
        <translation>القيمة المقاسة</translation>
    </message>
    <message>
        <source>Select measured value</source>
        <translation>اختر القيمة المقاسة</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>الإخراج</translation>
    </message>
    <message>
        <source>Select output</source>
        <translation>اختر المخرج</translation>
    </message>
    <message>
        <source>Lower threshold</source>
        <translation>الحد الأدنى</translation>
    </message>
    <message>
        <source>Upper threshold</source>
        <translation>الحد الأعلى</translation>
    </message>
    <message>
        <source>Thresholds</source>
        <translation>الحدود</translation>
    </message>
    <message>
        <source>Stable time</source>
        <translation>زمن الاستقرار</translation>
    </message>
    <message>
        <source>The sensor condition must stay true before ACS acts. 0 disables this wait.</source>
        <translation>يجب أن يبقى شرط المستشعر صحيحًا قبل أن يعمل ACS. القيمة 0 تلغي الانتظار.</translation>
    </message>
    <message>
        <source>Sensor filtering</source>
        <translation>تصفية المستشعر</translation>
    </message>
    <message>
        <source>Controller Name</source>
        <translation>اسم وحدة التحكم</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>تشغيل</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>below</source>
        <translation>أقل من</translation>
    </message>
    <message>
        <source>above</source>
        <translation>أعلى من</translation>
    </message>
    <message>
        <source>%1 when value is %2 %3</source>
        <translation>%1 عندما تكون القيمة %2 %3</translation>
    </message>
    <message>
        <source>Lower threshold is required</source>
        <translation>الحد الأدنى مطلوب</translation>
    </message>
    <message>
        <source>Upper threshold is required</source>
        <translation>الحد الأعلى مطلوب</translation>
    </message>
    <message>
        <source>Lower threshold must be less than upper threshold</source>
        <translation>يجب أن يكون الحد الأدنى أقل من الحد الأعلى</translation>
    </message>
    <message>
        <source>Stable time cannot be negative</source>
        <translation>لا يمكن أن يكون وقت الاستقرار سالبًا</translation>
    </message>
    <message>
        <source>Turn output</source>
        <translation>تشغيل وإيقاف المخرج</translation>
    </message>
    <message>
        <source>Turn output %1</source>
        <translation>تشغيل وإيقاف المخرج %1</translation>
    </message>
    <message>
        <source>Turn %1</source>
        <translation>تشغيل وإيقاف %1</translation>
    </message>
</context>
<context>
    <name>ACsV</name>
    <message>
        <source>Disabled</source>
        <translation>معطّل</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>ثانية واحدة</translation>
    </message>
    <message>
        <source> seconds</source>
        <translation> ثواني</translation>
    </message>
    <message>
        <source>Controller </source>
        <translation>وحدة التحكم </translation>
    </message>
    <message>
        <source>Advanced controllers</source>
        <translation>وحدات التحكم المتقدمة</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>مفعّل</translation>
    </message>
    <message>
        <source>Lower: </source>
        <translation>الأدنى: </translation>
    </message>
    <message>
        <source>Upper: </source>
        <translation>الأعلى: </translation>
    </message>
    <message>
        <source>Stable: </source>
        <translation>الاستقرار: </translation>
    </message>
    <message>
        <source>Current Value: </source>
        <translation>القيمة الحالية: </translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تحرير</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this controller?</source>
        <translation>هل أنت متأكد من حذف وحدة التحكم هذه؟</translation>
    </message>
    <message>
        <source>ON below %1 / OFF above %2</source>
        <translation>تشغيل تحت %1 / إيقاف فوق %2</translation>
    </message>
    <message>
        <source>ON above %1 / OFF below %2</source>
        <translation>تشغيل فوق %1 / إيقاف تحت %2</translation>
    </message>
</context>
<context>
    <name>CtlNameDialog</name>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
</context>
<context>
    <name>GroupEditV</name>
    <message>
        <source>Input </source>
        <translation>المدخل </translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
    <message>
        <source>Group name</source>
        <translation>اسم المجموعة</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>الإخراج</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>الإدخال</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>المستشعر</translation>
    </message>
    <message>
        <source>Select item</source>
        <translation>اختر العنصر</translation>
    </message>
    <message>
        <source>Select output</source>
        <translation>اختر المخرج</translation>
    </message>
    <message>
        <source>Select input</source>
        <translation>اختر المدخل</translation>
    </message>
    <message>
        <source>Select sensor</source>
        <translation>اختر المستشعر</translation>
    </message>
    <message>
        <source>Group name cannot be empty</source>
        <translation>لا يمكن أن يكون اسم المجموعة فارغاً</translation>
    </message>
</context>
<context>
    <name>GroupsV</name>
    <message>
        <source>Are you sure you want to delete group %1?</source>
        <translation>هل أنت متأكد من حذف المجموعة %1؟</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>المجموعات</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
</context>
<context>
    <name>SceneEditV</name>
    <message>
        <source>New Scene</source>
        <translation>سيناريو جديد</translation>
    </message>
    <message>
        <source>Unnamed</source>
        <translation>بدون اسم</translation>
    </message>
    <message>
        <source>Scene Name</source>
        <translation>اسم السيناريو</translation>
    </message>
    <message>
        <source>Scene Outputs</source>
        <translation>مخرجات السيناريو</translation>
    </message>
    <message>
        <source>No outputs added yet</source>
        <translation>لم تتم إضافة مخرجات بعد</translation>
    </message>
    <message>
        <source>Add Output</source>
        <translation>إضافة مخرج</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>On</source>
        <translation>تشغيل</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Enter scene name</source>
        <translation>أدخل اسم السيناريو</translation>
    </message>
    <message>
        <source>No more outputs available</source>
        <translation>لا توجد مخرجات متاحة أخرى</translation>
    </message>
    <message>
        <source>Select output</source>
        <translation>اختر المخرج</translation>
    </message>
    <message>
        <source>Select State</source>
        <translation>اختر الحالة</translation>
    </message>
</context>
<context>
    <name>ScenesV</name>
    <message>
        <source>Create First Scene</source>
        <translation>إنشاء السيناريو الأول</translation>
    </message>
    <message>
        <source>No scenes available</source>
        <translation>لا توجد سيناريوهات متاحة</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>السيناريوهات</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this scene?</source>
        <translation>هل أنت متأكد من حذف هذا السيناريو؟</translation>
    </message>
</context>
</TS>
