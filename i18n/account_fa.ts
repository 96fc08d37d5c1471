<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>AccountDangerZone</name>
    <message>
        <source>Delete account</source>
        <translation>حذف حساب کاربری</translation>
    </message>
    <message>
        <source>Danger zone</source>
        <translation>منطقه خطر</translation>
    </message>
    <message>
        <source>Account deletion options</source>
        <translation>گزینه‌های حذف حساب کاربری</translation>
    </message>
</context>
<context>
    <name>AccountSettingsV</name>
    <message>
        <source>Account management</source>
        <translation>مدیریت حساب کاربری</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>شماره تلفن</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>نامشخص</translation>
    </message>
    <message>
        <source>Failed to delete account. Please try again.</source>
        <translation>حذف حساب کاربری انجام نشد. لطفاً دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>Your account has been successfully deleted</source>
        <translation>حساب کاربری شما با موفقیت حذف شد</translation>
    </message>
</context>
<context>
    <name>DeleteAccountDialog</name>
    <message>
        <source>Deleting your account will immediately:</source>
        <translation>حذف حساب کاربری شما بلافاصله:</translation>
    </message>
    <message>
        <source>• Remove remote access to every device linked to this account</source>
        <translation>• دسترسی از راه دور به همه دستگاه‌های متصل به این حساب را حذف می‌کند</translation>
    </message>
    <message>
        <source>• Delete all stored telemetry; it cannot be restored</source>
        <translation>• همه داده‌های ذخیره‌شده دستگاه‌ها را پاک می‌کند؛ این داده‌ها قابل بازیابی نیستند</translation>
    </message>
    <message>
        <source>If you sign in again within 30 days, your account will be recovered, but device access will not. You must be physically near each device and add it again. After 30 days, the account is permanently deleted.</source>
        <translation>اگر ظرف ۳۰ روز دوباره وارد شوید، حساب کاربری شما بازیابی می‌شود، اما دسترسی به دستگاه‌ها بازنمی‌گردد. باید در نزدیکی هر دستگاه باشید و آن را دوباره اضافه کنید. پس از ۳۰ روز، حساب کاربری برای همیشه حذف می‌شود.</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>حذف حساب کاربری</translation>
    </message>
    <message>
        <source>To confirm deletion, please enter your phone number:</source>
        <translation>برای تأیید حذف، لطفاً شماره تلفن خود را وارد کنید:</translation>
    </message>
    <message>
        <source>Your phone number</source>
        <translation>شماره تلفن شما</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Phone number does not match</source>
        <translation>شماره تلفن مطابقت ندارد</translation>
    </message>
</context>
<context>
    <name>SettingsV</name>
    <message>
        <source>Light mode</source>
        <translation>حالت روشن</translation>
    </message>
    <message>
        <source>Dark mode</source>
        <translation>حالت تاریک</translation>
    </message>
    <message>
        <source>System</source>
        <translation>پیش‌فرض سیستم</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>پوسته</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>زبان</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>ظاهر</translation>
    </message>
    <message>
        <source>App protection</source>
        <translation>محافظت از برنامه</translation>
    </message>
    <message>
        <source>Locations</source>
        <translation>مکان‌ها</translation>
    </message>
    <message>
        <source>Group modules by home, workplace, customer, or any location. This is optional and works offline.</source>
        <translation>ماژول‌ها را بر اساس خانه، محل کار، مشتری یا هر مکان دیگری گروه‌بندی کنید. این کار اختیاری است و بدون اینترنت هم کار می‌کند.</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>خانه</translation>
    </message>
    <message>
        <source>News and offers</source>
        <translation>اخبار و پیشنهادها</translation>
    </message>
    <message>
        <source>Receive optional product news and promotions.</source>
        <translation>دریافت اخبار و پیشنهادهای اختیاری محصولات.</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>اعلان‌ها</translation>
    </message>
    <message>
        <source>Account management</source>
        <translation>مدیریت حساب کاربری</translation>
    </message>
    <message>
        <source>View sign-in details and account deletion options</source>
        <translation>مشاهده اطلاعات ورود و گزینه‌های حذف حساب کاربری</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>حساب کاربری</translation>
    </message>
    <message>
        <source>About app</source>
        <translation>درباره برنامه</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>نسخه</translation>
    </message>
    <message>
        <source>Couldn't save notification preference.</source>
        <translation>ذخیره تنظیم اعلان‌ها انجام نشد.</translation>
    </message>
    <message>
        <source>Error saving changes</source>
        <translation>خطا در ذخیره تغییرات</translation>
    </message>
    <message>
        <source>Home layout</source>
        <translation>چیدمان صفحه اصلی</translation>
    </message>
    <message>
        <source>Module sections</source>
        <translation>بخش‌های ماژول</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>کلاسیک</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>داشبورد</translation>
    </message>
    <message>
        <source>Redesigned</source>
        <translation>طراحی جدید</translation>
    </message>
</context>
<context>
    <name>ShareWithV</name>
    <message>
        <source>Sharing</source>
        <translation>اشتراک‌گذاری</translation>
    </message>
    <message>
        <source>Remove access</source>
        <translation>حذف دسترسی</translation>
    </message>
    <message>
        <source>Share with new user</source>
        <translation>اشتراک با کاربر جدید</translation>
    </message>
    <message>
        <source>Share with</source>
        <translation>اشتراک با</translation>
    </message>
    <message>
        <source>Transfer ownership</source>
        <translation>انتقال مالکیت</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>شماره تلفن</translation>
    </message>
    <message>
        <source>Module successfully shared. Restart the module to apply changes.</source>
        <translation>ماژول با موفقیت به اشتراک گذاشته شد. برای اعمال تغییرات، ماژول را دوباره راه‌اندازی کنید.</translation>
    </message>
    <message>
        <source>Are you sure you want to remove access for %1?</source>
        <translation>آیا مطمئن هستید که می‌خواهید دسترسی %1 را حذف کنید؟</translation>
    </message>
    <message>
        <source>After transfer, only the new owner can access this device. Are you sure?</source>
        <translation>پس از انتقال، فقط مالک جدید به این دستگاه دسترسی دارد. آیا مطمئن هستید؟</translation>
    </message>
</context>
<context>
    <name>SignOut</name>
    <message>
        <source>You are signed out. The disk is full: free up space, and the app erases the rest of this account's data when it next starts.</source>
        <translation>از حساب کاربری خارج شدید. دیسک پر است: فضا را آزاد کنید تا برنامه بقیهٔ داده‌های این حساب را در اجرای بعدی پاک کند.</translation>
    </message>
    <message>
        <source>Your account was deleted. The disk is full: free up space, and the app erases the rest of its data when it next starts.</source>
        <translation>حساب کاربری شما حذف شد. دیسک پر است: فضا را آزاد کنید تا برنامه بقیهٔ داده‌های آن را در اجرای بعدی پاک کند.</translation>
    </message>
    <message>
        <source>You are signed out, but the full disk could not record it. Free up space; if the app restarts signed in, sign out again.</source>
        <translation>از حساب کاربری خارج شدید، اما دیسک پر است و خروج ثبت نشد. فضای دیسک را آزاد کنید و اگر برنامه پس از اجرای دوباره وارد حساب بود، دوباره خارج شوید.</translation>
    </message>
    <message>
        <source>Your account was deleted, but the full disk could not record the sign-out. Free up space; if the app still shows the account, sign out again.</source>
        <translation>حساب کاربری شما حذف شد، اما دیسک پر است و خروج ثبت نشد. فضای دیسک را آزاد کنید و اگر برنامه هنوز حساب را نشان داد، دوباره خارج شوید.</translation>
    </message>
</context>
</TS>
