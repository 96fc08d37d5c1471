<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>DeviceClock</name>
    <message>
        <source>Connect to the same Wi-Fi as the device to sync its clock.</source>
        <translation>برای همگام‌سازی ساعت، به وایفای مشترک با دستگاه وصل شوید.</translation>
    </message>
    <message>
        <source>Device clock updated</source>
        <translation>ساعت دستگاه به‌روز شد</translation>
    </message>
    <message>
        <source>Failed to set time</source>
        <translation>خطا در تنظیم ساعت</translation>
    </message>
    <message>
        <source>Set device time using phone time?</source>
        <translation>ساعت دستگاه با استفاده از ساعت موبایل تنظیم شود؟</translation>
    </message>
</context>
<context>
    <name>DraftWatch</name>
    <message>
        <source>Changed on the module</source>
        <translation>در ماژول تغییر کرد</translation>
    </message>
    <message>
        <source>Create again</source>
        <translation>دوباره بساز</translation>
    </message>
    <message>
        <source>Deleted on the module</source>
        <translation>در ماژول حذف شد</translation>
    </message>
    <message>
        <source>Deleted on the module. Saving creates it again.</source>
        <translation>در ماژول حذف شد. با ذخیره دوباره ساخته می‌شود.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>بارگذاری دوباره</translation>
    </message>
    <message>
        <source>Replace your changes with the module's copy</source>
        <translation>تغییرات شما با نسخهٔ ماژول جایگزین شود</translation>
    </message>
    <message>
        <source>This item was deleted on the module. Create it again with your changes?</source>
        <translation>این مورد در ماژول حذف شده است. با تغییرات شما دوباره ساخته شود؟</translation>
    </message>
</context>
<context>
    <name>ScheduleCard</name>
    <message>
        <source>+%1 more</source>
        <translation>+%1 مورد دیگر</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>ویرایش</translation>
    </message>
    <message>
        <source>Every %1</source>
        <translation>هر %1</translation>
    </message>
    <message>
        <source>Next run unavailable</source>
        <translation>اجرای بعدی در دسترس نیست</translation>
    </message>
    <message>
        <source>Next run: %1 at %2</source>
        <translation>اجرای بعدی: %1 ساعت %2</translation>
    </message>
    <message>
        <source>Next scheduled time: %1 at %2</source>
        <translation>زمان برنامه‌ریزی‌شده بعدی: %1 ساعت %2</translation>
    </message>
    <message>
        <source>No run matches the current time windows</source>
        <translation>هیچ اجرایی با بازه‌های زمانی فعلی مطابقت ندارد</translation>
    </message>
    <message>
        <source>No start time selected</source>
        <translation>هیچ ساعت شروعی انتخاب نشده است</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>خروجی</translation>
    </message>
    <message>
        <source>Outputs</source>
        <translation>خروجی‌ها</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>متوقف</translation>
    </message>
    <message>
        <source>Periodic</source>
        <translation>دوره‌ای</translation>
    </message>
    <message>
        <source>Run once</source>
        <translation>اجرای یک‌بار</translation>
    </message>
    <message>
        <source>Schedule %1</source>
        <translation>برنامه %1</translation>
    </message>
    <message>
        <source>Schedule setup is incomplete</source>
        <translation>تنظیمات زمان‌بندی کامل نیست</translation>
    </message>
    <message>
        <source>Select days</source>
        <translation>روزها را انتخاب کنید</translation>
    </message>
    <message>
        <source>Set for %1 device time</source>
        <translation>تنظیم‌شده برای ساعت %1 دستگاه</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>امروز</translation>
    </message>
    <message>
        <source>Tomorrow</source>
        <translation>فردا</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>هفتگی</translation>
    </message>
    <message>
        <source>in %1</source>
        <translation>%1 دیگر</translation>
    </message>
</context>
<context>
    <name>ScheduleClockStrip</name>
    <message>
        <source>Check again</source>
        <translation>بررسی دوباره</translation>
    </message>
    <message>
        <source>Device and phone use different time zones</source>
        <translation>منطقه زمانی دستگاه و گوشی متفاوت است</translation>
    </message>
    <message>
        <source>Device clock is %1 fast</source>
        <translation>ساعت دستگاه %1 جلو است</translation>
    </message>
    <message>
        <source>Device clock is %1 slow</source>
        <translation>ساعت دستگاه %1 عقب است</translation>
    </message>
    <message>
        <source>Device time is not set</source>
        <translation>ساعت دستگاه تنظیم نشده است</translation>
    </message>
    <message>
        <source>Device time is unavailable</source>
        <translation>زمان دستگاه در دسترس نیست</translation>
    </message>
    <message>
        <source>Device time needs checking</source>
        <translation>زمان دستگاه باید بررسی شود</translation>
    </message>
    <message>
        <source>Device time zone is unavailable</source>
        <translation>منطقه زمانی دستگاه در دسترس نیست</translation>
    </message>
    <message>
        <source>Schedules use device time (%1); your phone uses %2.</source>
        <translation>زمان‌بندی‌ها از زمان دستگاه (%1) استفاده می‌کنند؛ گوشی شما روی %2 است.</translation>
    </message>
    <message>
        <source>Schedules will not run until the device clock is set.</source>
        <translation>تا زمانی که ساعت دستگاه تنظیم نشود، زمان‌بندی‌ها اجرا نمی‌شوند.</translation>
    </message>
    <message>
        <source>Schedules will run based on the device clock.</source>
        <translation>برنامه‌ها بر اساس ساعت دستگاه اجرا خواهند شد.</translation>
    </message>
    <message>
        <source>Sync clock</source>
        <translation>همگام‌سازی ساعت</translation>
    </message>
    <message>
        <source>The device has not reported the time zone needed to predict scheduled runs.</source>
        <translation>دستگاه منطقه زمانی لازم برای پیش‌بینی اجرای زمان‌بندی را گزارش نکرده است.</translation>
    </message>
    <message>
        <source>The last clock reading is too old to predict the next run.</source>
        <translation>آخرین خوانش ساعت برای پیش‌بینی اجرای بعدی قدیمی است.</translation>
    </message>
    <message>
        <source>This device has not reported a usable clock reading.</source>
        <translation>این دستگاه هنوز خوانش قابل استفاده‌ای از ساعت گزارش نکرده است.</translation>
    </message>
</context>
<context>
    <name>SeasonalAdjustDialog</name>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>غیرفعال</translation>
    </message>
    <message>
        <source>Enabled %1%</source>
        <translation>فعال %1%</translation>
    </message>
    <message>
        <source>Seasonal settings</source>
        <translation>تنظیمات فصلی</translation>
    </message>
    <message>
        <source>Times will be adjusted according to the entered percentage</source>
        <translation>زمان‌ها طبق درصد وارد شده اصلاح می‌شوند</translation>
    </message>
    <message>
        <source>Times will be applied without changes</source>
        <translation>زمان‌ها بدون تغییر اعمال می‌شود</translation>
    </message>
</context>
<context>
    <name>SchedEditV</name>
    <message>
        <source>Drag to reorder (Alt+Up, Alt+Down)</source>
        <translation>برای جابه‌جایی بکشید (Alt+بالا، Alt+پایین)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Enter a schedule name</source>
        <translation>نام برنامه را وارد کنید</translation>
    </message>
    <message>
        <source>Schedule name</source>
        <translation>نام برنامه</translation>
    </message>
    <message>
        <source>Schedule type</source>
        <translation>نوع برنامه</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>هفتگی</translation>
    </message>
    <message>
        <source>Periodic</source>
        <translation>دوره‌ای</translation>
    </message>
    <message>
        <source>Days of Week</source>
        <translation>روزهای هفته</translation>
    </message>
    <message>
        <source>Start times</source>
        <translation>ساعات شروع</translation>
    </message>
    <message>
        <source>No start time selected</source>
        <translation>هیچ ساعت شروعی انتخاب نشده است</translation>
    </message>
    <message>
        <source>Add start time</source>
        <translation>افزودن زمان شروع</translation>
    </message>
    <message>
        <source>Repeat every</source>
        <translation>تکرار هر</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>روز</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>ساعت</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>دقیقه</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>زمان شروع</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>زمان پایان</translation>
    </message>
    <message>
        <source>Time Range</source>
        <translation>بازه زمانی</translation>
    </message>
    <message>
        <source>No time ranges</source>
        <translation>بازه زمانی وجود ندارد</translation>
    </message>
    <message>
        <source>to</source>
        <translation>تا</translation>
    </message>
    <message>
        <source>Add time range</source>
        <translation>افزودن بازه زمانی</translation>
    </message>
    <message>
        <source>End time must be after start time</source>
        <translation>ساعت پایان باید بعد از ساعت شروع باشد</translation>
    </message>
    <message>
        <source>This device does not support time ranges; they are not sent to it.</source>
        <translation>این دستگاه از بازه زمانی پشتیبانی نمی‌کند؛ بازه‌ها به آن ارسال نمی‌شوند.</translation>
    </message>
    <message>
        <source>Outputs</source>
        <translation>خروجی‌ها</translation>
    </message>
    <message>
        <source>No output selected</source>
        <translation>هیچ خروجی انتخاب نشده است</translation>
    </message>
    <message>
        <source>Add Output</source>
        <translation>افزودن خروجی</translation>
    </message>
    <message>
        <source>This device does not support outputs without a duration; they are not sent to it.</source>
        <translation>این دستگاه از خروجی بدون مدت پشتیبانی نمی‌کند؛ این خروجی‌ها به آن ارسال نمی‌شوند.</translation>
    </message>
    <message>
        <source>Resume after power loss</source>
        <translation>ادامه پس از قطع برق</translation>
    </message>
    <message>
        <source>Run a missed schedule or continue an interrupted one after a short outage.</source>
        <translation>پس از قطعی کوتاه، برنامه ازدست‌رفته را اجرا کن یا برنامه ناتمام را ادامه بده.</translation>
    </message>
    <message>
        <source>Seasonal settings</source>
        <translation>تنظیمات فصلی</translation>
    </message>
    <message>
        <source>Adjusts watering durations seasonally</source>
        <translation>مدت آبیاری را به صورت فصلی تنظیم می‌کند</translation>
    </message>
    <message>
        <source>Use base durations year-round</source>
        <translation>در تمام سال از مدت پایه استفاده می‌شود</translation>
    </message>
    <message>
        <source>Enabled %1%</source>
        <translation>فعال %1٪</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>غیرفعال</translation>
    </message>
    <message>
        <source>Sensors</source>
        <translation>سنسورها</translation>
    </message>
    <message>
        <source>No sensor conditions</source>
        <translation>شرط سنسور وجود ندارد</translation>
    </message>
    <message>
        <source>Add sensor condition</source>
        <translation>افزودن شرط سنسور</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Edit schedule</source>
        <translation>ویرایش برنامه</translation>
    </message>
    <message>
        <source>You can select at most 5 start times</source>
        <translation>حداکثر 5 ساعت شروع می‌تواند انتخاب شود</translation>
    </message>
    <message>
        <source>All outputs are already added.</source>
        <translation>همه خروجی‌ها قبلا اضافه شده‌اند.</translation>
    </message>
    <message>
        <source>Select output</source>
        <translation>انتخاب خروجی</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this output?</source>
        <translation>آیا از حذف خروجی مطمئن هستید؟</translation>
    </message>
    <message>
        <source>No more sensors available.</source>
        <translation>سنسور دیگری موجود نیست.</translation>
    </message>
    <message>
        <source>Select sensor</source>
        <translation>انتخاب سنسور</translation>
    </message>
    <message>
        <source>greater than</source>
        <translation>بیشتر از</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>کمتر از</translation>
    </message>
    <message>
        <source>Select condition</source>
        <translation>انتخاب شرط</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>مقدار</translation>
    </message>
    <message>
        <source>Select days</source>
        <translation>روزها را انتخاب کنید</translation>
    </message>
    <message>
        <source>Legacy v0 devices require exactly one weekly start time.</source>
        <translation>دستگاه‌های قدیمی v0 دقیقا به یک زمان شروع هفتگی نیاز دارند.</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>خروجی %1</translation>
    </message>
    <message>
        <source>Sensor %1</source>
        <translation>سنسور %1</translation>
    </message>
    <message>
        <source>In %1 days, %2 hours and %3 minutes</source>
        <translation>%1 روز و %2 ساعت و %3 دقیقه دیگر</translation>
    </message>
</context>
<context>
    <name>SchedHomeV</name>
    <message>
        <source>Schedules</source>
        <translation>برنامه‌ها</translation>
    </message>
    <message>
        <source>New</source>
        <translation>جدید</translation>
    </message>
    <message>
        <source>No schedules yet</source>
        <translation>هنوز برنامه‌ای ندارید</translation>
    </message>
    <message>
        <source>Create a schedule to run outputs at the times you choose, daily, weekly, or on a custom interval.</source>
        <translation>برنامه‌ای بسازید تا خروجی‌ها در زمان‌های انتخابی شما، روزانه، هفتگی یا با فاصله دلخواه اجرا شوند.</translation>
    </message>
    <message>
        <source>Create your first schedule</source>
        <translation>ایجاد اولین برنامه</translation>
    </message>
    <message>
        <source>At most %1 schedules can be created</source>
        <translation>حداکثر %1 برنامه قابل ایجاد است</translation>
    </message>
    <message>
        <source>Run this schedule now?</source>
        <translation>برنامه همین حالا اجرا شود؟</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this schedule?</source>
        <translation>آیا از حذف این برنامه اطمینان دارید؟</translation>
    </message>
</context>
<context>
    <name>SchedOutputEditV</name>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>When this schedule runs</source>
        <translation>وقتی این برنامه اجرا شود</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>زمان‌بندی</translation>
    </message>
    <message>
        <source>Command duration</source>
        <translation>طول فرمان</translation>
    </message>
    <message>
        <source>How long the command stays applied</source>
        <translation>مدتی که دستور اعمال می‌ماند</translation>
    </message>
    <message>
        <source>Command delay</source>
        <translation>تاخیر فرمان</translation>
    </message>
    <message>
        <source>Command delay</source>
        <comment>dialog</comment>
        <translation>تاخیر در فرمان</translation>
    </message>
    <message>
        <source>Wait after the schedule starts, before applying this output command</source>
        <translation>بعد از شروع برنامه صبر می‌کند، سپس دستور این خروجی را اعمال می‌کند</translation>
    </message>
    <message>
        <source>Duration is zero</source>
        <translation>طول فرمان صفر است</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>تنظیمات پیشرفته</translation>
    </message>
    <message>
        <source>Action when activated</source>
        <translation>عمل هنگام فعال شدن</translation>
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
        <source>Active duration</source>
        <translation>زمان فعال ماندن</translation>
    </message>
    <message>
        <source>Wait %1 after schedule starts</source>
        <translation>%1 بعد از شروع برنامه صبر کند</translation>
    </message>
    <message>
        <source>Turn %1 %2</source>
        <translation>%1 %2 شود</translation>
    </message>
    <message>
        <source>Keep it %1 for %2</source>
        <translation>به مدت %2 %1 بماند</translation>
    </message>
    <message>
        <source>Then turn it %1</source>
        <translation>سپس %1 شود</translation>
    </message>
    <message>
        <source>Leave it %1 until another command changes it</source>
        <translation>%1 بماند تا دستور دیگری آن را تغییر دهد</translation>
    </message>
</context>
<context>
    <name>ScheduleTimePicker</name>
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
    <name>ScheduleTimingPreview</name>
    <message>
        <source>Timing</source>
        <translation>زمان‌بندی</translation>
    </message>
</context>
</TS>
