<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>DeviceLinkStatus</name>
    <message>
        <source>Last known</source>
        <translation>آخرین وضعیت شناخته‌شده</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation>در دسترس نیست</translation>
    </message>
    <message>
        <source>Local connection</source>
        <translation>اتصال محلی</translation>
    </message>
</context>
<context>
    <name>DeviceCard</name>
    <message>
        <source>Output %1</source>
        <translation>خروجی %1</translation>
    </message>
    <message>
        <source>Input %1</source>
        <translation>ورودی %1</translation>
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
        <source>Not implemented</source>
        <translation>غیر فعال</translation>
    </message>
    <message>
        <source>Timed Command</source>
        <translation>فرمان زمان‌دار</translation>
    </message>
    <message>
        <source>Output Settings</source>
        <translation>تنظیمات خروجی</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>قفل</translation>
    </message>
</context>
<context>
    <name>RedesignedOutputTile</name>
    <message>
        <source>Output</source>
        <translation>خروجی</translation>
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
        <source>Locked</source>
        <translation>قفل</translation>
    </message>
</context>
<context>
    <name>WLastUpdate</name>
    <message>
        <source>Updated </source>
        <translation>به‌روزرسانی </translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>به‌روزرسانی ناموفق بود</translation>
    </message>
</context>
<context>
    <name>ModuleDoutsEV</name>
    <message>
        <source>Output name</source>
        <translation>نام خروجی</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>اختیاری</translation>
    </message>
    <message>
        <source>Startup state</source>
        <translation>وضعیت هنگام روشن شدن</translation>
    </message>
    <message>
        <source>Turn Off</source>
        <translation>خاموش شود</translation>
    </message>
    <message>
        <source>Turn On</source>
        <translation>روشن شود</translation>
    </message>
    <message>
        <source>Keep last state</source>
        <translation>حفظ آخرین وضعیت</translation>
    </message>
    <message>
        <source>Inverted</source>
        <translation>معکوس</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>آیکون</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Output Settings</source>
        <translation>تنظیمات خروجی</translation>
    </message>
    <message>
        <source>No action</source>
        <translation>بدون اقدام</translation>
    </message>
</context>
<context>
    <name>ModuleDinsEV</name>
    <message>
        <source>Output</source>
        <translation>خروجی</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>خروجی %1</translation>
    </message>
    <message>
        <source>No outputs added yet</source>
        <translation>هنوز خروجی‌ای اضافه نشده است</translation>
    </message>
    <message>
        <source>Input name</source>
        <translation>نام ورودی</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>اختیاری</translation>
    </message>
    <message>
        <source>Input %1 type</source>
        <translation>نوع ورودی %1</translation>
    </message>
    <message>
        <source>Detached</source>
        <translation>جدا</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>لبه</translation>
    </message>
    <message>
        <source>Momentary</source>
        <translation>لحظه‌ای</translation>
    </message>
    <message>
        <source>Toggle</source>
        <translation>تغییر وضعیت</translation>
    </message>
    <message>
        <source>Inverted input logic</source>
        <translation>منطق ورودی معکوس</translation>
    </message>
    <message>
        <source>Inching time (seconds)</source>
        <translation>زمان لحظه‌ای (ثانیه)</translation>
    </message>
    <message>
        <source>Leave empty to disable timed input behavior.</source>
        <translation>برای غیرفعال کردن رفتار زمان‌دار ورودی، خالی بگذارید.</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>آیکون</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Input Settings</source>
        <translation>تنظیمات ورودی</translation>
    </message>
    <message>
        <source>Please select input type</source>
        <translation>لطفاً نوع ورودی را انتخاب کنید</translation>
    </message>
    <message>
        <source>Select output</source>
        <translation>خروجی را انتخاب کنید</translation>
    </message>
    <message>
        <source>Enter the inching time in whole seconds</source>
        <translation>زمان لحظه‌ای را به ثانیهٔ کامل وارد کنید</translation>
    </message>
</context>
</TS>
