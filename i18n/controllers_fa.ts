<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>ACEditV</name>
    <message>
        <source>Controller name cannot be empty</source>
        <translation>نام کنترلر نمی‌تواند خالی باشد</translation>
    </message>
    <message>
        <source>Sensor not selected</source>
        <translation>سنسور انتخاب نشده است</translation>
    </message>
    <message>
        <source>Sensor </source>
        <translation>سنسور </translation>
    </message>
    <message>
        <source>Value</source>
        <translation>مقدار</translation>
    </message>
    <message>
        <source>Output </source>
        <translation>خروجی </translation>
    </message>
    <message>
        <source>New Scenario</source>
        <translation>سناریو جدید</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>نام</translation>
    </message>
    <message>
        <source>Controller Type</source>
        <translation>نوع کنترلر</translation>
    </message>
    <message>
        <source>Measured value</source>
        <translation>مقدار اندازه‌گیری‌شده</translation>
    </message>
    <message>
        <source>Select measured value</source>
        <translation>انتخاب مقدار اندازه‌گیری‌شده</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>خروجی</translation>
    </message>
    <message>
        <source>Select output</source>
        <translation>انتخاب خروجی</translation>
    </message>
    <message>
        <source>Lower threshold</source>
        <translation>آستانه پایین</translation>
    </message>
    <message>
        <source>Upper threshold</source>
        <translation>آستانه بالا</translation>
    </message>
    <message>
        <source>Thresholds</source>
        <translation>آستانه‌ها</translation>
    </message>
    <message>
        <source>Stable time</source>
        <translation>زمان پایداری</translation>
    </message>
    <message>
        <source>The sensor condition must stay true before ACS acts. 0 disables this wait.</source>
        <translation>شرط سنسور باید پیش از اجرای کنترلگر پایدار بماند. صفر این انتظار را غیرفعال می‌کند.</translation>
    </message>
    <message>
        <source>Sensor filtering</source>
        <translation>فیلتر سنسور</translation>
    </message>
    <message>
        <source>Controller Name</source>
        <translation>نام کنترلر</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>روشن</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>خاموش</translation>
    </message>
    <message>
        <source>below</source>
        <translation>کمتر از</translation>
    </message>
    <message>
        <source>above</source>
        <translation>بیشتر از</translation>
    </message>
    <message>
        <source>%1 when value is %2 %3</source>
        <translation>%1 وقتی مقدار %2 %3 باشد</translation>
    </message>
    <message>
        <source>Lower threshold is required</source>
        <translation>آستانه پایین لازم است</translation>
    </message>
    <message>
        <source>Upper threshold is required</source>
        <translation>آستانه بالا لازم است</translation>
    </message>
    <message>
        <source>Lower threshold must be less than upper threshold</source>
        <translation>آستانه پایین باید کمتر از آستانه بالا باشد</translation>
    </message>
    <message>
        <source>Stable time cannot be negative</source>
        <translation>زمان پایداری نمی‌تواند منفی باشد</translation>
    </message>
    <message>
        <source>Turn output</source>
        <translation>روشن و خاموش کردن خروجی</translation>
    </message>
    <message>
        <source>Turn output %1</source>
        <translation>روشن و خاموش کردن خروجی %1</translation>
    </message>
    <message>
        <source>Turn %1</source>
        <translation>روشن و خاموش کردن %1</translation>
    </message>
</context>
<context>
    <name>ACsV</name>
    <message>
        <source>Disabled</source>
        <translation>غیرفعال</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 ثانیه</translation>
    </message>
    <message>
        <source> seconds</source>
        <translation> ثانیه</translation>
    </message>
    <message>
        <source>Controller </source>
        <translation>کنترلر </translation>
    </message>
    <message>
        <source>Advanced controllers</source>
        <translation>کنترلرهای پیشرفته</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>فعال</translation>
    </message>
    <message>
        <source>Lower: </source>
        <translation>پایین: </translation>
    </message>
    <message>
        <source>Upper: </source>
        <translation>بالا: </translation>
    </message>
    <message>
        <source>Stable: </source>
        <translation>پایداری: </translation>
    </message>
    <message>
        <source>Current Value: </source>
        <translation>مقدار فعلی: </translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>ویرایش</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this controller?</source>
        <translation>آیا از حذف این کنترلر اطمینان دارید؟</translation>
    </message>
    <message>
        <source>ON below %1 / OFF above %2</source>
        <translation>روشن زیر %1 / خاموش بالای %2</translation>
    </message>
    <message>
        <source>ON above %1 / OFF below %2</source>
        <translation>روشن بالای %1 / خاموش زیر %2</translation>
    </message>
</context>
<context>
    <name>CtlNameDialog</name>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
</context>
<context>
    <name>GroupEditV</name>
    <message>
        <source>Input </source>
        <translation>ورودی </translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>نام</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>افزودن</translation>
    </message>
    <message>
        <source>Group name</source>
        <translation>نام گروه</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>خروجی</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>ورودی</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>سنسور</translation>
    </message>
    <message>
        <source>Select item</source>
        <translation>انتخاب آیتم</translation>
    </message>
    <message>
        <source>Select output</source>
        <translation>انتخاب خروجی</translation>
    </message>
    <message>
        <source>Select input</source>
        <translation>انتخاب ورودی</translation>
    </message>
    <message>
        <source>Select sensor</source>
        <translation>انتخاب سنسور</translation>
    </message>
    <message>
        <source>Group name cannot be empty</source>
        <translation>نام گروه نمی تواند خالی باشد</translation>
    </message>
</context>
<context>
    <name>GroupsV</name>
    <message>
        <source>Are you sure you want to delete group %1?</source>
        <translation>آیا از حذف گروه %1 اطمینان دارید؟</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>گروه ها</translation>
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
        <translation>سناریو جدید</translation>
    </message>
    <message>
        <source>Unnamed</source>
        <translation>بدون نام</translation>
    </message>
    <message>
        <source>Scene Name</source>
        <translation>نام سناریو</translation>
    </message>
    <message>
        <source>Scene Outputs</source>
        <translation>وضعیت خروجی‌ها</translation>
    </message>
    <message>
        <source>No outputs added yet</source>
        <translation>خروجی اضافه نشده است</translation>
    </message>
    <message>
        <source>Add Output</source>
        <translation>افزودن خروجی</translation>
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
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Enter scene name</source>
        <translation>نام سناریو را وارد کنید</translation>
    </message>
    <message>
        <source>No more outputs available</source>
        <translation>خروجی دیگری موجود نیست</translation>
    </message>
    <message>
        <source>Select output</source>
        <translation>انتخاب خروجی</translation>
    </message>
    <message>
        <source>Select State</source>
        <translation>انتخاب وضعیت</translation>
    </message>
</context>
<context>
    <name>ScenesV</name>
    <message>
        <source>Create First Scene</source>
        <translation>ایجاد اولین سناریو</translation>
    </message>
    <message>
        <source>No scenes available</source>
        <translation>سناریویی موجود نیست</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>سناریوها</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this scene?</source>
        <translation>آیا از حذف این سناریو اطمینان دارید؟</translation>
    </message>
</context>
</TS>
