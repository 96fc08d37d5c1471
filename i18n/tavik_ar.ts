<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
  <context>
    <name>AppDialog</name>
    <message>
      <source>Cancel</source>
      <translation>إلغاء</translation>
    </message>
  </context>
  <context>
    <name>AppLocalizations</name>
    <message>
      <source>ID</source>
      <translation>المعرّف</translation>
    </message>
    <message>
      <source>Name</source>
      <translation>الاسم</translation>
    </message>
    <message>
      <source>Status</source>
      <translation>الحالة</translation>
    </message>
    <message>
      <source>Call</source>
      <translation>اتصال</translation>
    </message>
    <message>
      <source>N/A</source>
      <translation>غير متاح</translation>
    </message>
    <message>
      <source>PID</source>
      <translation>PID</translation>
    </message>
    <message>
      <source>Bang-Bang</source>
      <translation>تشغيل/إيقاف</translation>
    </message>
  </context>
  <context>
    <name>AppNoticeCard</name>
    <message>
      <source>Close</source>
      <translation>إغلاق</translation>
    </message>
  </context>
  <context>
    <name>AppUpdateGate</name>
    <message>
      <source>TAVIK must be updated</source>
      <translation>يجب تحديث TAVIK</translation>
    </message>
    <message>
      <source>This version can no longer be used safely. Install the latest release to continue.</source>
      <translation>لم يعد استخدام هذا الإصدار آمنًا. ثبّت أحدث إصدار للمتابعة.</translation>
    </message>
    <message>
      <source>Important update available</source>
      <translation>يتوفر تحديث مهم</translation>
    </message>
    <message>
      <source>Please update TAVIK soon. You can continue for now.</source>
      <translation>يرجى تحديث TAVIK قريبًا. يمكنك المتابعة في الوقت الحالي.</translation>
    </message>
    <message>
      <source>Continue for now</source>
      <translation>المتابعة الآن</translation>
    </message>
    <message>
      <source>A newer TAVIK is available</source>
      <translation>يتوفر إصدار أحدث من TAVIK</translation>
    </message>
    <message>
      <source>Update for the latest reliability and security improvements.</source>
      <translation>حدّث للحصول على أحدث تحسينات الموثوقية والأمان.</translation>
    </message>
    <message>
      <source>Remind me later</source>
      <translation>ذكّرني لاحقًا</translation>
    </message>
  </context>
  <context>
    <name>CAppBar2</name>
    <message>
      <source>Back</source>
      <translation>رجوع</translation>
    </message>
  </context>
  <context>
    <name>ConfirmationDialog</name>
    <message>
      <source>No</source>
      <translation>لا</translation>
    </message>
    <message>
      <source>Yes</source>
      <translation>نعم</translation>
    </message>
  </context>
  <context>
    <name>DialogKit</name>
    <message>
      <source>Close</source>
      <translation>إغلاق</translation>
    </message>
  </context>
  <context>
    <name>DurationSheet</name>
    <message>
      <source>Close</source>
      <translation>إغلاق</translation>
    </message>
    <message>
      <source>Zero</source>
      <translation>صفر</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>إلغاء</translation>
    </message>
    <message>
      <source>Confirm</source>
      <translation>تأكيد</translation>
    </message>
    <message>
      <source>Duration</source>
      <translation>المدة</translation>
    </message>
  </context>
  <context>
    <name>EditIconDialog</name>
    <message>
      <source>Edit Card</source>
      <translation>تعديل البطاقة</translation>
    </message>
    <message>
      <source>Custom Name</source>
      <translation>اسم مخصص</translation>
    </message>
    <message>
      <source>Enter name</source>
      <translation>أدخل الاسم</translation>
    </message>
    <message>
      <source>Select Icon</source>
      <translation>اختر أيقونة</translation>
    </message>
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
    <name>EditNameDialog</name>
    <message>
      <source>Clear</source>
      <translation>مسح</translation>
    </message>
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
    <name>Gallery</name>
    <message>
      <source>Outputs</source>
      <translation>المخارج</translation>
    </message>
    <message>
      <source>IP address</source>
      <translation>عنوان IP</translation>
    </message>
    <message>
      <source>Firmware</source>
      <translation>البرنامج الثابت</translation>
    </message>
    <message>
      <source>Enabled</source>
      <translation>مفعّل</translation>
    </message>
    <message>
      <source>Name</source>
      <translation>الاسم</translation>
    </message>
    <message>
      <source>Garden pump</source>
      <translation>مضخة الحديقة</translation>
    </message>
    <message>
      <source>Save</source>
      <translation>حفظ</translation>
    </message>
    <message>
      <source>Module settings</source>
      <translation>إعدادات الوحدة</translation>
    </message>
    <message>
      <source>Refresh</source>
      <translation>تحديث</translation>
    </message>
    <message>
      <source>Kitchen</source>
      <translation>المطبخ</translation>
    </message>
    <message>
      <source>Garden</source>
      <translation>الحديقة</translation>
    </message>
    <message>
      <source>Living room</source>
      <translation>غرفة المعيشة</translation>
    </message>
    <message>
      <source>Garage</source>
      <translation>المرآب</translation>
    </message>
    <message>
      <source>Bedroom</source>
      <translation>غرفة النوم</translation>
    </message>
    <message>
      <source>Pool</source>
      <translation>المسبح</translation>
    </message>
    <message>
      <source>Greenhouse</source>
      <translation>الدفيئة</translation>
    </message>
    <message>
      <source>Temperature sensor</source>
      <translation>حساس الحرارة</translation>
    </message>
    <message>
      <source>Delete this schedule?</source>
      <translation>حذف هذا الجدول؟</translation>
    </message>
    <message>
      <source>Delete</source>
      <translation>حذف</translation>
    </message>
    <message>
      <source>The module clock was set.</source>
      <translation>تم ضبط ساعة الوحدة.</translation>
    </message>
    <message>
      <source>Done</source>
      <translation>تم</translation>
    </message>
    <message>
      <source>Select sensor</source>
      <translation>اختر الحساس</translation>
    </message>
    <message>
      <source>Schedule name</source>
      <translation>اسم الجدول</translation>
    </message>
    <message>
      <source>Morning watering</source>
      <translation>ري الصباح</translation>
    </message>
    <message>
      <source>Value</source>
      <translation>القيمة</translation>
    </message>
    <message>
      <source>Active duration</source>
      <translation>مدة التشغيل</translation>
    </message>
    <message>
      <source>Saved</source>
      <translation>تم الحفظ</translation>
    </message>
    <message>
      <source>Connection error</source>
      <translation>خطأ في الاتصال</translation>
    </message>
  </context>
  <context>
    <name>HomeView</name>
    <message>
      <source>TAVIK</source>
      <translation>TAVIK</translation>
    </message>
  </context>
  <context>
    <name>InfoDialog</name>
    <message>
      <source>Confirm</source>
      <translation>تأكيد</translation>
    </message>
  </context>
  <context>
    <name>LanguageInitV</name>
    <message>
      <source>Welcome!</source>
      <translation>أهلًا بك!</translation>
    </message>
    <message>
      <source>Language</source>
      <translation>اللغة</translation>
    </message>
    <message>
      <source>Confirm</source>
      <translation>تأكيد</translation>
    </message>
  </context>
  <context>
    <name>PickerDialog</name>
    <message>
      <source>Search</source>
      <translation>بحث</translation>
    </message>
      <message>
        <source>Nothing here.</source>
        <translation>لا يوجد شيء هنا.</translation>
    </message>
</context>
  <context>
    <name>Utils</name>
    <message>
      <source>Connection error</source>
      <translation>خطأ في الاتصال</translation>
    </message>
      <message>
        <source>The server could not complete the request.</source>
        <translation>تعذّر على الخادم إتمام الطلب.</translation>
    </message>
    <message>
        <source>The request did not finish in time.</source>
        <translation>لم يكتمل الطلب في الوقت المحدد.</translation>
    </message>
    <message>
        <source>Something went wrong.</source>
        <translation>حدث خطأ ما.</translation>
    </message>
</context>
</TS>
