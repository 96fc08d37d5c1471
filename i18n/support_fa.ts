<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>NewSupportTicketV</name>
    <message>
        <source>New conversation</source>
        <translation>گفتگوی جدید</translation>
    </message>
    <message>
        <source>What can we help with?</source>
        <translation>در چه زمینه‌ای می‌توانیم کمک کنیم؟</translation>
    </message>
    <message>
        <source>Your message becomes a support request you can return to at any time.</source>
        <translation>پیام شما به یک درخواست پشتیبانی تبدیل می‌شود که هر زمان بخواهید می‌توانید به آن برگردید.</translation>
    </message>
    <message>
        <source>Type of help</source>
        <translation>نوع کمک</translation>
    </message>
    <message>
        <source>Related device (optional)</source>
        <translation>دستگاه مرتبط (اختیاری)</translation>
    </message>
    <message>
        <source>For example: Device goes offline every evening</source>
        <translation>مثلاً: دستگاه هر شب آفلاین می‌شود</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>موضوع</translation>
    </message>
    <message>
        <source>Tell us what you expected, what you saw, and what you already tried.</source>
        <translation>بگویید چه انتظاری داشتید، چه دیدید و چه کارهایی را امتحان کرده‌اید.</translation>
    </message>
    <message>
        <source>What happened?</source>
        <translation>چه اتفاقی افتاد؟</translation>
    </message>
    <message>
        <source>Create support request</source>
        <translation>ایجاد درخواست پشتیبانی</translation>
    </message>
    <message>
        <source>Ask for help</source>
        <translation>درخواست کمک</translation>
    </message>
    <message>
        <source>No device selected</source>
        <translation>هیچ دستگاهی انتخاب نشده</translation>
    </message>
    <message>
        <source>Please enter a description</source>
        <translation>لطفاً توضیحی وارد کنید</translation>
    </message>
    <message>
        <source>Support request created</source>
        <translation>درخواست پشتیبانی ایجاد شد</translation>
    </message>
</context>
<context>
    <name>SupportDiagnosticsConsentTile</name>
    <message>
        <source>Share diagnostics with support</source>
        <translation>اشتراک اطلاعات عیب‌یابی با پشتیبانی</translation>
    </message>
    <message>
        <source>Includes app/platform details; configuration, state, and telemetry for all known devices; and recent app, packet, command, and connection logs. Credentials and raw packet contents are removed.</source>
        <translation>شامل جزئیات برنامه و پلتفرم، پیکربندی، وضعیت و داده‌های تله‌متری همه دستگاه‌های شناخته‌شده، و گزارش‌های اخیر برنامه، بسته‌ها، فرمان‌ها و اتصال است. اطلاعات ورود و محتوای خام بسته‌ها حذف می‌شوند.</translation>
    </message>
</context>
<context>
    <name>SupportEmojiDialog</name>
    <message>
        <source>Choose an emoji</source>
        <translation>یک ایموجی انتخاب کنید</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
</context>
<context>
    <name>SupportEmojiPickerButton</name>
    <message>
        <source>Emoji</source>
        <translation>ایموجی</translation>
    </message>
</context>
<context>
    <name>SupportFileSaver</name>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
</context>
<context>
    <name>SupportHubV</name>
    <message>
        <source>Contact support</source>
        <translation>تماس با پشتیبانی</translation>
    </message>
    <message>
        <source>How can we help?</source>
        <translation>چطور می‌توانیم کمک کنیم؟</translation>
    </message>
    <message>
        <source>Ask a question or report a problem, then follow the conversation here.</source>
        <translation>سؤالی بپرسید یا مشکلی را گزارش دهید، سپس گفتگو را اینجا دنبال کنید.</translation>
    </message>
    <message>
        <source>Ask for help</source>
        <translation>درخواست کمک</translation>
    </message>
    <message>
        <source>Your message becomes a support request you can return to at any time.</source>
        <translation>پیام شما به یک درخواست پشتیبانی تبدیل می‌شود که هر زمان بخواهید می‌توانید به آن برگردید.</translation>
    </message>
    <message>
        <source>Active requests</source>
        <translation>درخواست‌های فعال</translation>
    </message>
    <message>
        <source>Waiting for you</source>
        <translation>در انتظار شما</translation>
    </message>
    <message>
        <source>My requests</source>
        <translation>درخواست‌های من</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>به‌روزرسانی</translation>
    </message>
    <message>
        <source>Support is unavailable</source>
        <translation>پشتیبانی در دسترس نیست</translation>
    </message>
    <message>
        <source>We could not connect to support. Please try again shortly.</source>
        <translation>اتصال به پشتیبانی برقرار نشد. لطفاً کمی بعد دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>تلاش دوباره</translation>
    </message>
    <message>
        <source>No requests yet</source>
        <translation>هنوز درخواستی ندارید</translation>
    </message>
    <message>
        <source>Your support conversations will stay here.</source>
        <translation>گفتگوهای پشتیبانی شما اینجا می‌مانند.</translation>
    </message>
</context>
<context>
    <name>SupportMessageBubble</name>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
</context>
<context>
    <name>SupportTicketV</name>
    <message>
        <source>Refresh</source>
        <translation>به‌روزرسانی</translation>
    </message>
    <message>
        <source>Write your reply…</source>
        <translation>پاسخ خود را بنویسید…</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>تماس با پشتیبانی</translation>
    </message>
    <message>
        <source>Support is unavailable</source>
        <translation>پشتیبانی در دسترس نیست</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>تلاش دوباره</translation>
    </message>
    <message>
        <source>Issue resolved?</source>
        <translation>مشکل حل شد؟</translation>
    </message>
    <message>
        <source>Mark solved</source>
        <translation>علامت‌گذاری به‌عنوان حل‌شده</translation>
    </message>
    <message>
        <source>Support requested updated device information</source>
        <translation>پشتیبانی اطلاعات به‌روز دستگاه را درخواست کرده است</translation>
    </message>
    <message>
        <source>Complete the requested checks, then send the updated device information.</source>
        <translation>بررسی‌های خواسته‌شده را انجام دهید، سپس اطلاعات به‌روز دستگاه را ارسال کنید.</translation>
    </message>
    <message>
        <source>Includes app/platform details; configuration, state, and telemetry for all known devices; and recent app, packet, command, and connection logs. Credentials and raw packet contents are removed.</source>
        <translation>شامل جزئیات برنامه و پلتفرم، پیکربندی، وضعیت و داده‌های تله‌متری همه دستگاه‌های شناخته‌شده، و گزارش‌های اخیر برنامه، بسته‌ها، فرمان‌ها و اتصال است. اطلاعات ورود و محتوای خام بسته‌ها حذف می‌شوند.</translation>
    </message>
    <message>
        <source>Share diagnostics with support</source>
        <translation>اشتراک اطلاعات عیب‌یابی با پشتیبانی</translation>
    </message>
    <message>
        <source>Support request created</source>
        <translation>درخواست پشتیبانی ایجاد شد</translation>
    </message>
    <message>
        <source>The support team is waiting for your reply.</source>
        <translation>تیم پشتیبانی منتظر پاسخ شماست.</translation>
    </message>
    <message>
        <source>Reopen request</source>
        <translation>بازگشایی درخواست</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>گفتگو</translation>
    </message>
    <message>
        <source>You</source>
        <translation>شما</translation>
    </message>
    <message>
        <source>Tavik support</source>
        <translation>پشتیبانی تاویک</translation>
    </message>
    <message>
        <source>Sending a new reply will reopen this request.</source>
        <translation>ارسال پاسخ جدید این درخواست را دوباره باز می‌کند.</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>پاسخ</translation>
    </message>
    <message>
        <source>Send reply</source>
        <translation>ارسال پاسخ</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>پیوست‌ها</translation>
    </message>
    <message>
        <source>No screenshots or documents attached.</source>
        <translation>هیچ تصویر یا سندی پیوست نشده است.</translation>
    </message>
    <message>
        <source>Delete message</source>
        <translation>حذف پیام</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>Delete this message from your conversation?</source>
        <translation>این پیام از گفتگوی شما حذف شود؟</translation>
    </message>
    <message>
        <source>Updated device information sent</source>
        <translation>اطلاعات به‌روز دستگاه ارسال شد</translation>
    </message>
</context>
</TS>
