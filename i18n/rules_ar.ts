<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>IFT_ifV</name>
    <message>
        <source>If Conditions</source>
        <translation>شروط إذا</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Enable any conditions below. They will all be combined with AND.</source>
        <translation>فعّل الشروط المطلوبة أدناه. سيتم دمجها كلها باستخدام AND.</translation>
    </message>
    <message>
        <source>for at least</source>
        <translation>لمدة لا تقل عن</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>ثواني</translation>
    </message>
    <message>
        <source>Pick a state for each enabled condition.</source>
        <translation>اختر حالة لكل شرط مفعّل.</translation>
    </message>
    <message>
        <source>Enter a number for each sensor threshold.</source>
        <translation>أدخل رقماً لكل حد مستشعر.</translation>
    </message>
    <message>
        <source>Time range needs at least one day selected.</source>
        <translation>يحتاج النطاق الزمني إلى يوم واحد على الأقل.</translation>
    </message>
    <message>
        <source>Pick a security mode.</source>
        <translation>اختر وضع الأمان.</translation>
    </message>
    <message>
        <source>Pick an alarm status.</source>
        <translation>اختر حالة الإنذار.</translation>
    </message>
    <message>
        <source>Pick an RF sensor or remote.</source>
        <translation>اختر مستشعر RF أو ريموت.</translation>
    </message>
    <message>
        <source>Select IR code</source>
        <translation>اختر رمز الأشعة تحت الحمراء</translation>
    </message>
    <message>
        <source>Input Status</source>
        <translation>حالة المدخل</translation>
    </message>
    <message>
        <source>Input </source>
        <translation>المدخل </translation>
    </message>
    <message>
        <source>Output Status</source>
        <translation>حالة المخرج</translation>
    </message>
    <message>
        <source>Output </source>
        <translation>المخرج </translation>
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
        <source>Sensor</source>
        <translation>المستشعر</translation>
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
        <source>greater than</source>
        <translation>أكبر من</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>أقل من</translation>
    </message>
    <message>
        <source>Internet Status</source>
        <translation>حالة الإنترنت</translation>
    </message>
    <message>
        <source>When internet is %1</source>
        <translation>عندما يكون الإنترنت %1</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>Time Range</source>
        <translation>نطاق الوقت</translation>
    </message>
    <message>
        <source>Restrict by clock and days</source>
        <translation>تقييد حسب الساعة والأيام</translation>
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
        <source>Start Time</source>
        <translation>وقت البدء</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>وقت الانتهاء</translation>
    </message>
    <message>
        <source>Days of Week</source>
        <translation>أيام الأسبوع</translation>
    </message>
    <message>
        <source>Invert (outside range)</source>
        <translation>عكس الشرط (خارج النطاق)</translation>
    </message>
    <message>
        <source>daily</source>
        <translation>يومياً</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>يوم واحد</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 أيام</translation>
    </message>
    <message>
        <source>Inverted</source>
        <translation>معكوس</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>سبت</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>أحد</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>اثن</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>ثلا</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>أرب</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>خمي</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>جمع</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>الأمان</translation>
    </message>
    <message>
        <source>Trigger when arm or alarm state matches</source>
        <translation>يعمل عند مطابقة حالة الأمان أو الإنذار</translation>
    </message>
    <message>
        <source>Security mode</source>
        <translation>وضع الأمان</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>الوضع</translation>
    </message>
    <message>
        <source>Alarm Status</source>
        <translation>حالة الإنذار</translation>
    </message>
    <message>
        <source>RF Remote</source>
        <translation>جهاز تحكم RF</translation>
    </message>
    <message>
        <source>Trigger when an RF code is received</source>
        <translation>يعمل عند استقبال كود RF</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>جارٍ التحميل…</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>RF Code</source>
        <translation>رمز RF</translation>
    </message>
    <message>
        <source>No RF codes saved. Add RF codes from the RF Signals page.</source>
        <translation>لا توجد رموز RF محفوظة. أضف رموز RF من صفحة إشارات RF.</translation>
    </message>
    <message>
        <source>IR Remote</source>
        <translation>جهاز تحكم بالأشعة تحت الحمراء</translation>
    </message>
    <message>
        <source>Trigger when an IR code is received</source>
        <translation>التشغيل عند استلام رمز أشعة تحت حمراء</translation>
    </message>
    <message>
        <source>No IR codes stored. Learn codes from IR remotes first.</source>
        <translation>لا توجد رموز أشعة تحت حمراء محفوظة. تعلّم الرموز من أجهزة التحكم أولًا.</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>خطأ في الاتصال</translation>
    </message>
    <message>
        <source>Local connection required</source>
        <translation>يلزم اتصال محلي</translation>
    </message>
</context>
<context>
    <name>TimePickerDialog</name>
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
    <name>IFTTHomeV</name>
    <message>
        <source>If-Then Rules</source>
        <translation>قواعد إذا-ثم</translation>
    </message>
    <message>
        <source>New</source>
        <translation>جديد</translation>
    </message>
    <message>
        <source>Maximum 12 automations can be created</source>
        <translation>يمكن إنشاء 12 أتمتة كحد أقصى</translation>
    </message>
    <message>
        <source>No automations yet</source>
        <translation>لا توجد أتمتة بعد</translation>
    </message>
    <message>
        <source>Create rules that run when something happens, for example turn on a light when motion is detected.</source>
        <translation>أنشئ قواعد تعمل عند حدوث شيء، مثل تشغيل ضوء عند اكتشاف حركة.</translation>
    </message>
    <message>
        <source>Create your first automation</source>
        <translation>إنشاء أول أتمتة</translation>
    </message>
    <message>
        <source>Unnamed Automation</source>
        <translation>أتمتة بدون عنوان</translation>
    </message>
    <message>
        <source>No conditions</source>
        <translation>لا توجد شروط</translation>
    </message>
    <message>
        <source>No actions</source>
        <translation>لا توجد إجراءات</translation>
    </message>
    <message>
        <source>+%1 more</source>
        <translation>+%1 أخرى</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Run this automation now?</source>
        <translation>تشغيل هذه الأتمتة الآن؟</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this If-Then?</source>
        <translation>هل أنت متأكد من حذف إذا-ثم هذا؟</translation>
    </message>
</context>
<context>
    <name>IftCard</name>
    <message>
        <source>If</source>
        <translation>إذا</translation>
    </message>
    <message>
        <source>Then</source>
        <translation>ثم</translation>
    </message>
    <message>
        <source>Run once</source>
        <translation>تشغيل مرة واحدة</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تحرير</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
</context>
<context>
    <name>IFTTDetailsV</name>
    <message>
        <source>If-Then Details</source>
        <translation>تفاصيل إذا-ثم</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>If-Then name cannot be empty</source>
        <translation>لا يمكن أن يكون اسم إذا-ثم فارغاً</translation>
    </message>
    <message>
        <source>Change If-Then name</source>
        <translation>تغيير اسم إذا-ثم</translation>
    </message>
    <message>
        <source>If</source>
        <translation>إذا</translation>
    </message>
    <message>
        <source>(any of these happen)</source>
        <translation>(أي من هذه يحدث)</translation>
    </message>
    <message>
        <source>Add another condition</source>
        <translation>إضافة شرط آخر</translation>
    </message>
    <message>
        <source>No conditions yet - add one to start.</source>
        <translation>لا توجد شروط بعد - أضف شرطاً للبدء.</translation>
    </message>
    <message>
        <source>and</source>
        <translation>و</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>أو</translation>
    </message>
    <message>
        <source>Then</source>
        <translation>ثم</translation>
    </message>
    <message>
        <source>(all these actions done)</source>
        <translation>(كل هذه الإجراءات تمت)</translation>
    </message>
    <message>
        <source>Add another action</source>
        <translation>إضافة إجراء آخر</translation>
    </message>
    <message>
        <source>No actions yet - add one to define what happens.</source>
        <translation>لا توجد إجراءات بعد - أضف إجراءً لتحديد ما سيحدث.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this condition?</source>
        <translation>هل أنت متأكد من حذف هذا الشرط؟</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this action?</source>
        <translation>هل أنت متأكد من حذف هذا الإجراء؟</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>الإعدادات المتقدمة</translation>
    </message>
    <message>
        <source>Repeat actions while If stays true</source>
        <translation>تكرار الإجراءات ما دامت إذا صحيحة</translation>
    </message>
    <message>
        <source>Runs Then actions again at this interval only while the If conditions remain true.</source>
        <translation>يعيد تشغيل إجراءات ثم بهذا الفاصل فقط ما دامت شروط إذا صحيحة.</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>معطّل</translation>
    </message>
</context>
<context>
    <name>IFTT_thenSelectTypeV</name>
    <message>
        <source>What to do</source>
        <translation>ماذا تفعل</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>الأجهزة</translation>
    </message>
    <message>
        <source>Automations</source>
        <translation>الأتمتة</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>الإشعارات</translation>
    </message>
    <message>
        <source>Change output status</source>
        <translation>تغيير حالة المخرج</translation>
    </message>
    <message>
        <source>Turn an output on/off, optionally for a duration.</source>
        <translation>تشغيل أو إيقاف مخرج، اختيارياً لمدة محددة.</translation>
    </message>
    <message>
        <source>Command to security system</source>
        <translation>أمر لنظام الأمان</translation>
    </message>
    <message>
        <source>Arm, disarm, or change security mode.</source>
        <translation>تفعيل أو تعطيل أو تغيير وضع الأمان.</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>التأخير</translation>
    </message>
    <message>
        <source>Wait before running</source>
        <translation>الانتظار قبل التشغيل</translation>
    </message>
    <message>
        <source>Run schedule</source>
        <translation>تشغيل الجدول</translation>
    </message>
    <message>
        <source>Trigger a schedule from this device.</source>
        <translation>تشغيل جدول من هذا الجهاز.</translation>
    </message>
    <message>
        <source>Run scenario</source>
        <translation>تشغيل السيناريو</translation>
    </message>
    <message>
        <source>Run a scenario configured on this device.</source>
        <translation>تشغيل سيناريو معد على هذا الجهاز.</translation>
    </message>
    <message>
        <source>Send IR code</source>
        <translation>إرسال رمز IR</translation>
    </message>
    <message>
        <source>Replay a stored IR remote code.</source>
        <translation>إعادة تشغيل رمز IR محفوظ.</translation>
    </message>
    <message>
        <source>Send notification</source>
        <translation>إرسال إشعار</translation>
    </message>
    <message>
        <source>Push a notification to your phone.</source>
        <translation>إرسال إشعار إلى هاتفك.</translation>
    </message>
    <message>
        <source>Cloud SMS</source>
        <translation>رسالة سحابية</translation>
    </message>
    <message>
        <source>SMS via cloud server (uses credit)</source>
        <translation>رسالة نصية عبر الخادم السحابي (يستخدم الرصيد)</translation>
    </message>
    <message>
        <source>Requires WebSocket as the configured remote transport.</source>
        <translation>يتطلب ضبط WebSocket كوسيلة الاتصال عن بُعد.</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>إرسال رسالة نصية</translation>
    </message>
    <message>
        <source>Send a text message via the device SIM.</source>
        <translation>إرسال رسالة نصية عبر شريحة الجهاز.</translation>
    </message>
    <message>
        <source>Make a call</source>
        <translation>إجراء مكالمة</translation>
    </message>
    <message>
        <source>Place a phone call via the device SIM.</source>
        <translation>إجراء مكالمة عبر شريحة الجهاز.</translation>
    </message>
</context>
<context>
    <name>RuleActionPickers</name>
    <message>
        <source>Select Schedule</source>
        <translation>اختر الجدول</translation>
    </message>
    <message>
        <source>Schedule </source>
        <translation>الجدول </translation>
    </message>
    <message>
        <source>Select Scenario</source>
        <translation>اختر السيناريو</translation>
    </message>
    <message>
        <source>Scenario </source>
        <translation>السيناريو </translation>
    </message>
    <message>
        <source>Nothing available.</source>
        <translation>لا يوجد شيء متاح.</translation>
    </message>
    <message>
        <source>Command to security system</source>
        <translation>أمر لنظام الأمان</translation>
    </message>
    <message>
        <source>Select IR code</source>
        <translation>اختر رمز الأشعة تحت الحمراء</translation>
    </message>
    <message>
        <source>No IR codes stored. Learn codes from IR remotes first.</source>
        <translation>لا توجد رموز أشعة تحت حمراء محفوظة. تعلّم الرموز من أجهزة التحكم أولًا.</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>التأخير</translation>
    </message>
</context>
<context>
    <name>RuleListPicker</name>
    <message>
        <source>Loading…</source>
        <translation>جارٍ التحميل…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
</context>
<context>
    <name>IFTT_thenSwitchV</name>
    <message>
        <source>Set Output</source>
        <translation>تعيين المخرج</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>الإخراج</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>المخرج %1</translation>
    </message>
    <message>
        <source>No outputs available on this device.</source>
        <translation>لا توجد مخارج متاحة على هذا الجهاز.</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>الإجراء</translation>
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
        <source>Toggle</source>
        <translation>تبديل</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>التوقيت</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>المدة</translation>
    </message>
    <message>
        <source>Run for</source>
        <translation>تشغيل لمدة</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>التأخير</translation>
    </message>
    <message>
        <source>Wait before running</source>
        <translation>الانتظار قبل التشغيل</translation>
    </message>
    <message>
        <source>When triggered</source>
        <translation>عند التشغيل</translation>
    </message>
    <message>
        <source>Toggle output %1</source>
        <translation>تبديل المخرج %1</translation>
    </message>
    <message>
        <source>for %1 seconds</source>
        <translation>لمدة %1 ثانية</translation>
    </message>
    <message>
        <source>after %1 seconds delay</source>
        <translation>بعد تأخير %1 ثانية</translation>
    </message>
    <message>
        <source>Select an output</source>
        <translation>اختر مخرجاً</translation>
    </message>
    <message>
        <source>Select an action</source>
        <translation>اختر إجراءً</translation>
    </message>
</context>
<context>
    <name>IFTT_thenNotifyV</name>
    <message>
        <source>Then Message</source>
        <translation>رسالة ثم</translation>
    </message>
    <message>
        <source>Will push notification</source>
        <translation>سيتم إرسال إشعار</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>الرسالة</translation>
    </message>
    <message>
        <source>Type the notification message...</source>
        <translation>اكتب رسالة الإشعار...</translation>
    </message>
</context>
<context>
    <name>IFTT_thenSmsV</name>
    <message>
        <source>Send SMS</source>
        <translation>إرسال رسالة نصية</translation>
    </message>
    <message>
        <source>Cloud SMS</source>
        <translation>رسالة سحابية</translation>
    </message>
    <message>
        <source>Will SMS to</source>
        <translation>سيتم إرسال SMS إلى</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>الرسالة</translation>
    </message>
    <message>
        <source>Type the SMS message...</source>
        <translation>اكتب رسالة SMS...</translation>
    </message>
    <message>
        <source>Invalid phone number</source>
        <translation>رقم هاتف غير صحيح</translation>
    </message>
</context>
<context>
    <name>IFTT_thenCallV</name>
    <message>
        <source>Make a call</source>
        <translation>إجراء مكالمة</translation>
    </message>
    <message>
        <source>Will call</source>
        <translation>سيتم الاتصال</translation>
    </message>
    <message>
        <source>Call mode</source>
        <translation>وضع المكالمة</translation>
    </message>
    <message>
        <source>Keep connected</source>
        <translation>إبقاء الاتصال</translation>
    </message>
    <message>
        <source>The device keeps the line open until you hang up. Use it when you want to listen in or talk back.</source>
        <translation>يبقي الجهاز الخط مفتوحاً حتى تنهي المكالمة. استخدمه للاستماع أو التحدث.</translation>
    </message>
    <message>
        <source>Missed call alert</source>
        <translation>تنبيه بمكالمة فائتة</translation>
    </message>
    <message>
        <source>The device rings for the chosen duration, then hangs up.</source>
        <translation>يرن الجهاز للمدة المختارة ثم ينهي المكالمة.</translation>
    </message>
    <message>
        <source>Ring duration (seconds)</source>
        <translation>مدة الرنين (ثوانٍ)</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>ثواني</translation>
    </message>
    <message>
        <source>for %1 seconds</source>
        <translation>لمدة %1 ثانية</translation>
    </message>
    <message>
        <source>Enter a number</source>
        <translation>أدخل رقماً</translation>
    </message>
</context>
<context>
    <name>ThenEditorFrame</name>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Auto message</source>
        <translation>رسالة تلقائية</translation>
    </message>
    <message>
        <source>Device generates the message based on the trigger</source>
        <translation>يقوم الجهاز بإنشاء الرسالة بناءً على المشغّل</translation>
    </message>
    <message>
        <source>(no message)</source>
        <translation>(لا توجد رسالة)</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>رقم الهاتف</translation>
    </message>
    <message>
        <source>Please enter your phone number</source>
        <translation>يرجى إدخال رقم هاتفك</translation>
    </message>
    <message>
        <source>Please fill in the required fields</source>
        <translation>يرجى ملء الحقول المطلوبة</translation>
    </message>
</context>
</TS>
