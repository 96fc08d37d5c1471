<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa_IR" sourcelanguage="en">
  <context>
    <name>AppDialog</name>
    <message>
      <source>Cancel</source>
      <translation>انصراف</translation>
    </message>
  </context>
  <context>
    <name>AppLocalizations</name>
    <message>
      <source>ID</source>
      <translation>شناسه</translation>
    </message>
    <message>
      <source>Name</source>
      <translation>نام</translation>
    </message>
    <message>
      <source>Status</source>
      <translation>وضعیت</translation>
    </message>
    <message>
      <source>Call</source>
      <translation>تماس</translation>
    </message>
    <message>
      <source>N/A</source>
      <translation>نامشخص</translation>
    </message>
    <message>
      <source>PID</source>
      <translation>PID</translation>
    </message>
    <message>
      <source>Bang-Bang</source>
      <translation>بنگ‌بنگ</translation>
    </message>
  </context>
  <context>
    <name>AppNoticeCard</name>
    <message>
      <source>Close</source>
      <translation>بستن</translation>
    </message>
  </context>
  <context>
    <name>AppUpdateGate</name>
    <message>
      <source>TAVIK must be updated</source>
      <translation>تاویک باید به‌روزرسانی شود</translation>
    </message>
    <message>
      <source>This version can no longer be used safely. Install the latest release to continue.</source>
      <translation>این نسخه دیگر به‌طور ایمن قابل استفاده نیست. برای ادامه، آخرین نسخه را نصب کنید.</translation>
    </message>
    <message>
      <source>Important update available</source>
      <translation>به‌روزرسانی مهمی در دسترس است</translation>
    </message>
    <message>
      <source>Please update TAVIK soon. You can continue for now.</source>
      <translation>لطفاً به‌زودی تاویک را به‌روزرسانی کنید. فعلاً می‌توانید ادامه دهید.</translation>
    </message>
    <message>
      <source>Continue for now</source>
      <translation>فعلاً ادامه بده</translation>
    </message>
    <message>
      <source>A newer TAVIK is available</source>
      <translation>نسخه جدیدتری از تاویک در دسترس است</translation>
    </message>
    <message>
      <source>Update for the latest reliability and security improvements.</source>
      <translation>برای دریافت آخرین بهبودهای پایداری و امنیت، به‌روزرسانی کنید.</translation>
    </message>
    <message>
      <source>Remind me later</source>
      <translation>بعداً یادآوری کن</translation>
    </message>
  </context>
  <context>
    <name>CAppBar2</name>
    <message>
      <source>Back</source>
      <translation>بازگشت</translation>
    </message>
  </context>
  <context>
    <name>ConfirmationDialog</name>
    <message>
      <source>No</source>
      <translation>خیر</translation>
    </message>
    <message>
      <source>Yes</source>
      <translation>بله</translation>
    </message>
  </context>
  <context>
    <name>DialogKit</name>
    <message>
      <source>Close</source>
      <translation>بستن</translation>
    </message>
  </context>
  <context>
    <name>DurationSheet</name>
    <message>
      <source>Close</source>
      <translation>بستن</translation>
    </message>
    <message>
      <source>Zero</source>
      <translation>صفر</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>انصراف</translation>
    </message>
    <message>
      <source>Confirm</source>
      <translation>تأیید</translation>
    </message>
    <message>
      <source>Duration</source>
      <translation>مدت زمان</translation>
    </message>
  </context>
  <context>
    <name>EditIconDialog</name>
    <message>
      <source>Edit Card</source>
      <translation>ویرایش کارت</translation>
    </message>
    <message>
      <source>Custom Name</source>
      <translation>نام دلخواه</translation>
    </message>
    <message>
      <source>Enter name</source>
      <translation>نام را وارد کنید</translation>
    </message>
    <message>
      <source>Select Icon</source>
      <translation>انتخاب آیکون</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>انصراف</translation>
    </message>
    <message>
      <source>Confirm</source>
      <translation>تأیید</translation>
    </message>
  </context>
  <context>
    <name>EditNameDialog</name>
    <message>
      <source>Clear</source>
      <translation>پاک کردن</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>انصراف</translation>
    </message>
    <message>
      <source>Confirm</source>
      <translation>تأیید</translation>
    </message>
  </context>
  <context>
    <name>Gallery</name>
    <message>
      <source>Outputs</source>
      <translation>خروجی‌ها</translation>
    </message>
    <message>
      <source>IP address</source>
      <translation>آدرس IP</translation>
    </message>
    <message>
      <source>Firmware</source>
      <translation>فریم‌ور</translation>
    </message>
    <message>
      <source>Enabled</source>
      <translation>فعال</translation>
    </message>
    <message>
      <source>Name</source>
      <translation>نام</translation>
    </message>
    <message>
      <source>Garden pump</source>
      <translation>پمپ باغ</translation>
    </message>
    <message>
      <source>Save</source>
      <translation>ذخیره</translation>
    </message>
    <message>
      <source>Module settings</source>
      <translation>تنظیمات ماژول</translation>
    </message>
    <message>
      <source>Refresh</source>
      <translation>بازخوانی</translation>
    </message>
    <message>
      <source>Kitchen</source>
      <translation>آشپزخانه</translation>
    </message>
    <message>
      <source>Garden</source>
      <translation>باغ</translation>
    </message>
    <message>
      <source>Living room</source>
      <translation>اتاق نشیمن</translation>
    </message>
    <message>
      <source>Garage</source>
      <translation>پارکینگ</translation>
    </message>
    <message>
      <source>Bedroom</source>
      <translation>اتاق خواب</translation>
    </message>
    <message>
      <source>Pool</source>
      <translation>استخر</translation>
    </message>
    <message>
      <source>Greenhouse</source>
      <translation>گلخانه</translation>
    </message>
    <message>
      <source>Temperature sensor</source>
      <translation>سنسور دما</translation>
    </message>
    <message>
      <source>Delete this schedule?</source>
      <translation>این زمان‌بندی حذف شود؟</translation>
    </message>
    <message>
      <source>Delete</source>
      <translation>حذف</translation>
    </message>
    <message>
      <source>The module clock was set.</source>
      <translation>ساعت ماژول تنظیم شد.</translation>
    </message>
    <message>
      <source>Done</source>
      <translation>انجام شد</translation>
    </message>
    <message>
      <source>Select sensor</source>
      <translation>انتخاب سنسور</translation>
    </message>
    <message>
      <source>Schedule name</source>
      <translation>نام زمان‌بندی</translation>
    </message>
    <message>
      <source>Morning watering</source>
      <translation>آبیاری صبح</translation>
    </message>
    <message>
      <source>Value</source>
      <translation>مقدار</translation>
    </message>
    <message>
      <source>Active duration</source>
      <translation>مدت فعال بودن</translation>
    </message>
    <message>
      <source>Saved</source>
      <translation>ذخیره شد</translation>
    </message>
    <message>
      <source>Connection error</source>
      <translation>خطا در اتصال</translation>
    </message>
  </context>
  <context>
    <name>HomeView</name>
    <message>
      <source>TAVIK</source>
      <translation>تاویک</translation>
    </message>
  </context>
  <context>
    <name>InfoDialog</name>
    <message>
      <source>Confirm</source>
      <translation>تأیید</translation>
    </message>
  </context>
  <context>
    <name>LanguageInitV</name>
    <message>
      <source>Welcome!</source>
      <translation>خوش آمدید!</translation>
    </message>
    <message>
      <source>Language</source>
      <translation>زبان</translation>
    </message>
    <message>
      <source>Confirm</source>
      <translation>تأیید</translation>
    </message>
  </context>
  <context>
    <name>PickerDialog</name>
    <message>
      <source>Search</source>
      <translation>جستجو</translation>
    </message>
      <message>
        <source>Nothing here.</source>
        <translation>چیزی اینجا نیست.</translation>
    </message>
</context>
  <context>
    <name>Utils</name>
    <message>
      <source>Connection error</source>
      <translation>خطا در اتصال</translation>
    </message>
      <message>
        <source>The server could not complete the request.</source>
        <translation>سرور نتوانست درخواست را انجام دهد.</translation>
    </message>
    <message>
        <source>The request did not finish in time.</source>
        <translation>درخواست به‌موقع انجام نشد.</translation>
    </message>
    <message>
        <source>Something went wrong.</source>
        <translation>مشکلی پیش آمد.</translation>
    </message>
</context>
</TS>
