<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>DeviceClock</name>
    <message>
        <source>Connect to the same Wi-Fi as the device to sync its clock.</source>
        <translation>اتصل بشبكة Wi-Fi نفسها التي يتصل بها الجهاز لمزامنة الساعة.</translation>
    </message>
    <message>
        <source>Device clock updated</source>
        <translation>تم تحديث ساعة الجهاز</translation>
    </message>
    <message>
        <source>Failed to set time</source>
        <translation>فشل ضبط الوقت</translation>
    </message>
    <message>
        <source>Set device time using phone time?</source>
        <translation>ضبط وقت الجهاز باستخدام وقت الهاتف؟</translation>
    </message>
</context>
<context>
    <name>DraftWatch</name>
    <message>
        <source>Changed on the module</source>
        <translation>تم التغيير على الوحدة</translation>
    </message>
    <message>
        <source>Create again</source>
        <translation>إنشاء من جديد</translation>
    </message>
    <message>
        <source>Deleted on the module</source>
        <translation>تم الحذف على الوحدة</translation>
    </message>
    <message>
        <source>Deleted on the module. Saving creates it again.</source>
        <translation>تم الحذف على الوحدة. الحفظ يُنشئه من جديد.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>إعادة التحميل</translation>
    </message>
    <message>
        <source>Replace your changes with the module's copy</source>
        <translation>استبدال تغييراتك بنسخة الوحدة</translation>
    </message>
    <message>
        <source>This item was deleted on the module. Create it again with your changes?</source>
        <translation>تم حذف هذا العنصر على الوحدة. هل تريد إنشاءه من جديد بتغييراتك؟</translation>
    </message>
</context>
<context>
    <name>ScheduleCard</name>
    <message>
        <source>+%1 more</source>
        <translation>+%1 أخرى</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تحرير</translation>
    </message>
    <message>
        <source>Every %1</source>
        <translation>كل %1</translation>
    </message>
    <message>
        <source>Next run unavailable</source>
        <translation>التشغيل التالي غير متاح</translation>
    </message>
    <message>
        <source>Next run: %1 at %2</source>
        <translation>التشغيل التالي: %1 الساعة %2</translation>
    </message>
    <message>
        <source>Next scheduled time: %1 at %2</source>
        <translation>الموعد المجدول التالي: %1 الساعة %2</translation>
    </message>
    <message>
        <source>No run matches the current time windows</source>
        <translation>لا يوجد تشغيل يطابق النوافذ الزمنية الحالية</translation>
    </message>
    <message>
        <source>No start time selected</source>
        <translation>لم يتم تحديد وقت بدء</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>الإخراج</translation>
    </message>
    <message>
        <source>Outputs</source>
        <translation>المخرجات</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>متوقف مؤقتًا</translation>
    </message>
    <message>
        <source>Periodic</source>
        <translation>دوري</translation>
    </message>
    <message>
        <source>Run once</source>
        <translation>تشغيل مرة واحدة</translation>
    </message>
    <message>
        <source>Schedule %1</source>
        <translation>الجدول %1</translation>
    </message>
    <message>
        <source>Schedule setup is incomplete</source>
        <translation>إعداد الجدول غير مكتمل</translation>
    </message>
    <message>
        <source>Select days</source>
        <translation>اختر الأيام</translation>
    </message>
    <message>
        <source>Set for %1 device time</source>
        <translation>مضبوط على %1 حسب وقت الجهاز</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>اليوم</translation>
    </message>
    <message>
        <source>Tomorrow</source>
        <translation>غدًا</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>أسبوعي</translation>
    </message>
    <message>
        <source>in %1</source>
        <translation>خلال %1</translation>
    </message>
</context>
<context>
    <name>ScheduleClockStrip</name>
    <message>
        <source>Check again</source>
        <translation>التحقق مجددًا</translation>
    </message>
    <message>
        <source>Device and phone use different time zones</source>
        <translation>يستخدم الجهاز والهاتف منطقتين زمنيتين مختلفتين</translation>
    </message>
    <message>
        <source>Device clock is %1 fast</source>
        <translation>ساعة الجهاز متقدمة بمقدار %1</translation>
    </message>
    <message>
        <source>Device clock is %1 slow</source>
        <translation>ساعة الجهاز متأخرة بمقدار %1</translation>
    </message>
    <message>
        <source>Device time is not set</source>
        <translation>وقت الجهاز غير مضبوط</translation>
    </message>
    <message>
        <source>Device time is unavailable</source>
        <translation>وقت الجهاز غير متاح</translation>
    </message>
    <message>
        <source>Device time needs checking</source>
        <translation>يجب التحقق من وقت الجهاز</translation>
    </message>
    <message>
        <source>Device time zone is unavailable</source>
        <translation>المنطقة الزمنية للجهاز غير متاحة</translation>
    </message>
    <message>
        <source>Schedules use device time (%1); your phone uses %2.</source>
        <translation>تستخدم الجداول وقت الجهاز (%1)؛ ويستخدم هاتفك %2.</translation>
    </message>
    <message>
        <source>Schedules will not run until the device clock is set.</source>
        <translation>لن تعمل الجداول حتى يتم ضبط ساعة الجهاز.</translation>
    </message>
    <message>
        <source>Schedules will run based on the device clock.</source>
        <translation>تتبع عمليات التشغيل المجدولة ساعة الجهاز.</translation>
    </message>
    <message>
        <source>Sync clock</source>
        <translation>مزامنة الساعة</translation>
    </message>
    <message>
        <source>The device has not reported the time zone needed to predict scheduled runs.</source>
        <translation>لم يرسل الجهاز المنطقة الزمنية اللازمة لتوقع عمليات التشغيل المجدولة.</translation>
    </message>
    <message>
        <source>The last clock reading is too old to predict the next run.</source>
        <translation>قراءة الساعة الأخيرة قديمة ولا تكفي لتوقع التشغيل التالي.</translation>
    </message>
    <message>
        <source>This device has not reported a usable clock reading.</source>
        <translation>لم يرسل هذا الجهاز قراءة صالحة للساعة بعد.</translation>
    </message>
</context>
<context>
    <name>SeasonalAdjustDialog</name>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأكيد</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>معطّل</translation>
    </message>
    <message>
        <source>Enabled %1%</source>
        <translation>مفعّل %1%</translation>
    </message>
    <message>
        <source>Seasonal settings</source>
        <translation>الإعدادات الموسمية</translation>
    </message>
    <message>
        <source>Times will be adjusted according to the entered percentage</source>
        <translation>سيتم تعديل الأوقات وفقاً للنسبة المئوية المدخلة</translation>
    </message>
    <message>
        <source>Times will be applied without changes</source>
        <translation>سيتم تطبيق الأوقات بدون تغييرات</translation>
    </message>
</context>
<context>
    <name>SchedEditV</name>
    <message>
        <source>Drag to reorder (Alt+Up, Alt+Down)</source>
        <translation>اسحب لإعادة الترتيب (Alt+أعلى، Alt+أسفل)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Enter a schedule name</source>
        <translation>أدخل اسم الجدول</translation>
    </message>
    <message>
        <source>Schedule name</source>
        <translation>اسم الجدول</translation>
    </message>
    <message>
        <source>Schedule type</source>
        <translation>نوع الجدول</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>أسبوعي</translation>
    </message>
    <message>
        <source>Periodic</source>
        <translation>دوري</translation>
    </message>
    <message>
        <source>Days of Week</source>
        <translation>أيام الأسبوع</translation>
    </message>
    <message>
        <source>Start times</source>
        <translation>أوقات البدء</translation>
    </message>
    <message>
        <source>No start time selected</source>
        <translation>لم يتم تحديد وقت بدء</translation>
    </message>
    <message>
        <source>Add start time</source>
        <translation>إضافة وقت بدء</translation>
    </message>
    <message>
        <source>Repeat every</source>
        <translation>كرر كل</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>يوم</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>ساعة</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>دقيقة</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>وقت البدء</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>وقت الانتهاء</translation>
    </message>
    <message>
        <source>Time Range</source>
        <translation>نطاق الوقت</translation>
    </message>
    <message>
        <source>No time ranges</source>
        <translation>لا توجد نطاقات زمنية</translation>
    </message>
    <message>
        <source>to</source>
        <translation>إلى</translation>
    </message>
    <message>
        <source>Add time range</source>
        <translation>إضافة نطاق زمني</translation>
    </message>
    <message>
        <source>End time must be after start time</source>
        <translation>يجب أن يكون وقت الانتهاء بعد وقت البدء</translation>
    </message>
    <message>
        <source>This device does not support time ranges; they are not sent to it.</source>
        <translation>هذا الجهاز لا يدعم النطاقات الزمنية؛ لن يتم إرسالها إليه.</translation>
    </message>
    <message>
        <source>Outputs</source>
        <translation>المخرجات</translation>
    </message>
    <message>
        <source>No output selected</source>
        <translation>لم يتم تحديد مخرج</translation>
    </message>
    <message>
        <source>Add Output</source>
        <translation>إضافة مخرج</translation>
    </message>
    <message>
        <source>This device does not support outputs without a duration; they are not sent to it.</source>
        <translation>هذا الجهاز لا يدعم المخارج بدون مدة؛ لن يتم إرسالها إليه.</translation>
    </message>
    <message>
        <source>Resume after power loss</source>
        <translation>المتابعة بعد انقطاع الكهرباء</translation>
    </message>
    <message>
        <source>Run a missed schedule or continue an interrupted one after a short outage.</source>
        <translation>تشغيل جدول فائت أو متابعة جدول متوقف بعد انقطاع قصير.</translation>
    </message>
    <message>
        <source>Seasonal settings</source>
        <translation>الإعدادات الموسمية</translation>
    </message>
    <message>
        <source>Adjusts watering durations seasonally</source>
        <translation>يضبط مدد الري موسمياً</translation>
    </message>
    <message>
        <source>Use base durations year-round</source>
        <translation>يستخدم المدد الأساسية طوال السنة</translation>
    </message>
    <message>
        <source>Enabled %1%</source>
        <translation>مفعّل %1%</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>معطّل</translation>
    </message>
    <message>
        <source>Sensors</source>
        <translation>المستشعرات</translation>
    </message>
    <message>
        <source>No sensor conditions</source>
        <translation>لا توجد شروط مستشعر</translation>
    </message>
    <message>
        <source>Add sensor condition</source>
        <translation>إضافة شرط مستشعر</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Edit schedule</source>
        <translation>تحرير الجدول</translation>
    </message>
    <message>
        <source>You can select at most 5 start times</source>
        <translation>يمكنك تحديد 5 أوقات بدء كحد أقصى</translation>
    </message>
    <message>
        <source>All outputs are already added.</source>
        <translation>تمت إضافة كل المخارج بالفعل.</translation>
    </message>
    <message>
        <source>Select output</source>
        <translation>اختر المخرج</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this output?</source>
        <translation>هل أنت متأكد من حذف هذا المخرج؟</translation>
    </message>
    <message>
        <source>No more sensors available.</source>
        <translation>لا توجد مستشعرات أخرى متاحة.</translation>
    </message>
    <message>
        <source>Select sensor</source>
        <translation>اختر المستشعر</translation>
    </message>
    <message>
        <source>greater than</source>
        <translation>أكبر من</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>أقل من</translation>
    </message>
    <message>
        <source>Select condition</source>
        <translation>اختر الشرط</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>القيمة</translation>
    </message>
    <message>
        <source>Select days</source>
        <translation>اختر الأيام</translation>
    </message>
    <message>
        <source>Legacy v0 devices require exactly one weekly start time.</source>
        <translation>تتطلب أجهزة v0 القديمة وقت بدء أسبوعي واحداً بالضبط.</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>المخرج %1</translation>
    </message>
    <message>
        <source>Sensor %1</source>
        <translation>المستشعر %1</translation>
    </message>
    <message>
        <source>In %1 days, %2 hours and %3 minutes</source>
        <translation>في %1 أيام، %2 ساعات و %3 دقائق</translation>
    </message>
</context>
<context>
    <name>SchedHomeV</name>
    <message>
        <source>Schedules</source>
        <translation>الجداول</translation>
    </message>
    <message>
        <source>New</source>
        <translation>جديد</translation>
    </message>
    <message>
        <source>No schedules yet</source>
        <translation>لا توجد جداول بعد</translation>
    </message>
    <message>
        <source>Create a schedule to run outputs at the times you choose, daily, weekly, or on a custom interval.</source>
        <translation>أنشئ جدولاً لتشغيل المخارج في الأوقات التي تختارها، يومياً أو أسبوعياً أو بفاصل مخصص.</translation>
    </message>
    <message>
        <source>Create your first schedule</source>
        <translation>إنشاء أول جدول</translation>
    </message>
    <message>
        <source>At most %1 schedules can be created</source>
        <translation>يمكن إنشاء %1 جدولاً كحد أقصى</translation>
    </message>
    <message>
        <source>Run this schedule now?</source>
        <translation>تشغيل هذا الجدول الآن؟</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this schedule?</source>
        <translation>هل أنت متأكد من حذف هذا الجدول؟</translation>
    </message>
</context>
<context>
    <name>SchedOutputEditV</name>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>When this schedule runs</source>
        <translation>عند تشغيل هذا الجدول</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>التوقيت</translation>
    </message>
    <message>
        <source>Command duration</source>
        <translation>مدة الأمر</translation>
    </message>
    <message>
        <source>How long the command stays applied</source>
        <translation>مدة بقاء الأمر مطبقاً</translation>
    </message>
    <message>
        <source>Command delay</source>
        <translation>تأخير الأمر</translation>
    </message>
    <message>
        <source>Command delay</source>
        <comment>dialog</comment>
        <translation>تأخير الأمر</translation>
    </message>
    <message>
        <source>Wait after the schedule starts, before applying this output command</source>
        <translation>الانتظار بعد بدء الجدول قبل تطبيق أمر هذا الخرج</translation>
    </message>
    <message>
        <source>Duration is zero</source>
        <translation>المدة صفر</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>الإعدادات المتقدمة</translation>
    </message>
    <message>
        <source>Action when activated</source>
        <translation>الإجراء عند التفعيل</translation>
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
        <source>Active duration</source>
        <translation>مدة النشاط</translation>
    </message>
    <message>
        <source>Wait %1 after schedule starts</source>
        <translation>انتظر %1 بعد بدء الجدول</translation>
    </message>
    <message>
        <source>Turn %1 %2</source>
        <translation>%2 %1</translation>
    </message>
    <message>
        <source>Keep it %1 for %2</source>
        <translation>أبقِه %1 لمدة %2</translation>
    </message>
    <message>
        <source>Then turn it %1</source>
        <translation>ثم اجعله %1</translation>
    </message>
    <message>
        <source>Leave it %1 until another command changes it</source>
        <translation>اتركه %1 حتى يغيره أمر آخر</translation>
    </message>
</context>
<context>
    <name>ScheduleTimePicker</name>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأكيد</translation>
    </message>
</context>
<context>
    <name>ScheduleTimingPreview</name>
    <message>
        <source>Timing</source>
        <translation>التوقيت</translation>
    </message>
</context>
</TS>
