<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>AC_t</name>
    <message>
        <source>N/A</source>
        <translation>نامشخص</translation>
    </message>
    <message>
        <source>Bang-Bang</source>
        <translation>بنگ-بنگ</translation>
    </message>
    <message>
        <source>PID</source>
        <translation>PID</translation>
    </message>
</context>
<context>
    <name>IfDIO</name>
    <message>
        <source>For more than %1 seconds </source>
        <translation>برای بیش از %1 ثانیه </translation>
    </message>
    <message>
        <source>Invalid type</source>
        <translation>نوع نامعتبر</translation>
    </message>
    <message>
        <source>more than</source>
        <translation>بیشتر از</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>کمتر از</translation>
    </message>
    <message>
        <source>on</source>
        <translation>روشن</translation>
    </message>
    <message>
        <source>off</source>
        <translation>خاموش</translation>
    </message>
    <message>
        <source>Input %1 was %2 </source>
        <translation>ورودی %1 %2 بود </translation>
    </message>
    <message>
        <source>Output %1 was %2 </source>
        <translation>خروجی %1 %2 بود </translation>
    </message>
    <message>
        <source>Temperature is %1 %2</source>
        <translation>دما %1 %2 است</translation>
    </message>
    <message>
        <source>Humidity is %1 %2</source>
        <translation>رطوبت %1 %2 است</translation>
    </message>
    <message>
        <source>Level meter is %1 %2</source>
        <translation>اندازه سطح %1 %2 است</translation>
    </message>
    <message>
        <source>Sensor %1</source>
        <translation>سنسور %1</translation>
    </message>
    <message>
        <source>%1 %2 is %3 %4</source>
        <translation>%1 %2 %3 %4 است</translation>
    </message>
    <message>
        <source>Internet is %1</source>
        <translation>اینترنت %1</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>متصل است</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>متصل نیست</translation>
    </message>
    <message>
        <source>Security mode is %1</source>
        <translation>حالت امنیتی %1 است</translation>
    </message>
    <message>
        <source>Security runtime is %1</source>
        <translation>وضعیت اجرای امنیتی %1 است</translation>
    </message>
</context>
<context>
    <name>IfIR</name>
    <message>
        <source>IR remote code #%1 received</source>
        <translation>دریافت کد ریموت IR #%1</translation>
    </message>
    <message>
        <source>IR remote hash %1 received</source>
        <translation>دریافت هش ریموت IR %1</translation>
    </message>
</context>
<context>
    <name>IfRF</name>
    <message>
        <source>RF %1 triggered</source>
        <translation>RF %1 تحریک شد</translation>
    </message>
    <message>
        <source>RF remote code %1 received</source>
        <translation>دریافت کد ریموت RF %1</translation>
    </message>
    <message>
        <source>RF RF trigger triggered</source>
        <translation>RF RF trigger تحریک شد</translation>
    </message>
</context>
<context>
    <name>IfTimeRange</name>
    <message>
        <source>Sat</source>
        <translation>شنبه</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>یکشنبه</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>دوشنبه</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>سه‌شنبه</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>چهارشنبه</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>پنج‌شنبه</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>جمعه</translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation>هر روز</translation>
    </message>
    <message>
        <source>Time is NOT between %1 and %2 on %3</source>
        <translation>ساعت خارج از %1 تا %2 در روزهای %3</translation>
    </message>
    <message>
        <source>Time is between %1 and %2 on %3</source>
        <translation>ساعت بین %1 و %2 در روزهای %3</translation>
    </message>
</context>
<context>
    <name>ScheduleM</name>
    <message>
        <source>Sa</source>
        <translation>ش</translation>
    </message>
    <message>
        <source>Su</source>
        <translation>ی</translation>
    </message>
    <message>
        <source>Mo</source>
        <translation>د</translation>
    </message>
    <message>
        <source>Tu</source>
        <translation>س</translation>
    </message>
    <message>
        <source>We</source>
        <translation>چ</translation>
    </message>
    <message>
        <source>Th</source>
        <translation>پ</translation>
    </message>
    <message>
        <source>Fr</source>
        <translation>ج</translation>
    </message>
    <message>
        <source>Select days</source>
        <translation>روزها را انتخاب کنید</translation>
    </message>
    <message>
        <source>Select times</source>
        <translation>ساعت‌ها را انتخاب کنید</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>1 روز</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 روز</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 ساعت</translation>
    </message>
    <message>
        <source>%1 hours</source>
        <translation>%1 ساعت</translation>
    </message>
    <message>
        <source>1 minute</source>
        <translation>1 دقیقه</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 دقیقه</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 ثانیه</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 ثانیه</translation>
    </message>
    <message>
        <source> and </source>
        <translation> و </translation>
    </message>
</context>
<context>
    <name>ThenBase</name>
    <message>
        <source>Auto message</source>
        <translation>پیام خودکار</translation>
    </message>
</context>
<context>
    <name>ThenCall</name>
    <message>
        <source>Keep connected</source>
        <translation>بدون قطع کردن</translation>
    </message>
    <message>
        <source>Missed call alert</source>
        <translation>هشدار تماس بی‌پاسخ</translation>
    </message>
    <message>
        <source>Call %1</source>
        <translation>تماس با %1</translation>
    </message>
</context>
<context>
    <name>ThenCloudSms</name>
    <message>
        <source>Cloud SMS</source>
        <translation>پیامک ابری</translation>
    </message>
</context>
<context>
    <name>ThenDelay</name>
    <message>
        <source>Wait for %1 seconds</source>
        <translation>%1 ثانیه صبر کن</translation>
    </message>
</context>
<context>
    <name>ThenIRSend</name>
    <message>
        <source>Send IR code %1</source>
        <translation>کد IR %1 ارسال شود</translation>
    </message>
</context>
<context>
    <name>ThenNotify</name>
    <message>
        <source>Send notification</source>
        <translation>نوتیفیکیشن ارسال شود</translation>
    </message>
</context>
<context>
    <name>ThenScene</name>
    <message>
        <source>Scenario %1</source>
        <translation>سناریو %1</translation>
    </message>
    <message>
        <source>Run scenario %1</source>
        <translation>سناریو %1 اجرا شود</translation>
    </message>
</context>
<context>
    <name>ThenSched</name>
    <message>
        <source>Schedule %1</source>
        <translation>برنامه %1</translation>
    </message>
    <message>
        <source>Run schedule %1</source>
        <translation>برنامه %1 اجرا شود</translation>
    </message>
</context>
<context>
    <name>ThenSecurityState</name>
    <message>
        <source>Security</source>
        <translation>دزدگیر</translation>
    </message>
</context>
<context>
    <name>ThenSms</name>
    <message>
        <source>Send SMS to %1</source>
        <translation>ارسال پیامک به %1</translation>
    </message>
</context>
<context>
    <name>ThenSwitch</name>
    <message>
        <source>Output</source>
        <translation>خروجی</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>خروجی %1</translation>
    </message>
    <message>
        <source>Toggle output %1</source>
        <translation>تغییر وضعیت خروجی %1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>خاموش</translation>
    </message>
    <message>
        <source>On</source>
        <translation>روشن</translation>
    </message>
    <message>
        <source>Turn output %1 %2</source>
        <translation>خروجی %1 را %2 کن</translation>
    </message>
    <message>
        <source>for %1 seconds</source>
        <translation>به مدت %1 ثانیه</translation>
    </message>
    <message>
        <source>after %1 seconds delay</source>
        <translation>با تاخیر %1 ثانیه</translation>
    </message>
</context>
<context>
    <name>ZoneM</name>
    <message>
        <source>On</source>
        <translation>روشن</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>خاموش</translation>
    </message>
    <message>
        <source>%1 min %2</source>
        <translation>%1 دقیقه %2</translation>
    </message>
    <message>
        <source>After %1, %2 %3</source>
        <translation>بعد از %1، %2 %3</translation>
    </message>
</context>
</TS>
