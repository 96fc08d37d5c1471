<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>NewSupportTicketV</name>
    <message>
        <source>New conversation</source>
        <translation>Neue Unterhaltung</translation>
    </message>
    <message>
        <source>What can we help with?</source>
        <translation>Wobei können wir helfen?</translation>
    </message>
    <message>
        <source>Your message becomes a support request you can return to at any time.</source>
        <translation>Ihre Nachricht wird zu einer Supportanfrage, zu der Sie jederzeit zurückkehren können.</translation>
    </message>
    <message>
        <source>Type of help</source>
        <translation>Art der Hilfe</translation>
    </message>
    <message>
        <source>Related device (optional)</source>
        <translation>Betroffenes Gerät (optional)</translation>
    </message>
    <message>
        <source>For example: Device goes offline every evening</source>
        <translation>Zum Beispiel: Gerät geht jeden Abend offline</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Tell us what you expected, what you saw, and what you already tried.</source>
        <translation>Beschreiben Sie, was Sie erwartet haben, was passiert ist und was Sie schon versucht haben.</translation>
    </message>
    <message>
        <source>What happened?</source>
        <translation>Was ist passiert?</translation>
    </message>
    <message>
        <source>Create support request</source>
        <translation>Supportanfrage erstellen</translation>
    </message>
    <message>
        <source>Ask for help</source>
        <translation>Hilfe anfragen</translation>
    </message>
    <message>
        <source>No device selected</source>
        <translation>Kein Gerät ausgewählt</translation>
    </message>
    <message>
        <source>Please enter a description</source>
        <translation>Bitte geben Sie eine Beschreibung ein</translation>
    </message>
    <message>
        <source>Support request created</source>
        <translation>Supportanfrage erstellt</translation>
    </message>
</context>
<context>
    <name>SupportDiagnosticsConsentTile</name>
    <message>
        <source>Share diagnostics with support</source>
        <translation>Diagnosedaten mit dem Support teilen</translation>
    </message>
    <message>
        <source>Includes app/platform details; configuration, state, and telemetry for all known devices; and recent app, packet, command, and connection logs. Credentials and raw packet contents are removed.</source>
        <translation>Enthält App- und Plattformdetails, Konfiguration, Zustand und Telemetrie aller bekannten Geräte sowie aktuelle App-, Paket-, Befehls- und Verbindungsprotokolle. Zugangsdaten und rohe Paketinhalte werden entfernt.</translation>
    </message>
</context>
<context>
    <name>SupportEmojiDialog</name>
    <message>
        <source>Choose an emoji</source>
        <translation>Emoji auswählen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SupportEmojiPickerButton</name>
    <message>
        <source>Emoji</source>
        <translation>Emoji</translation>
    </message>
</context>
<context>
    <name>SupportFileSaver</name>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>SupportHubV</name>
    <message>
        <source>Contact support</source>
        <translation>Support kontaktieren</translation>
    </message>
    <message>
        <source>How can we help?</source>
        <translation>Wie können wir helfen?</translation>
    </message>
    <message>
        <source>Ask a question or report a problem, then follow the conversation here.</source>
        <translation>Stellen Sie eine Frage oder melden Sie ein Problem und verfolgen Sie die Unterhaltung hier.</translation>
    </message>
    <message>
        <source>Ask for help</source>
        <translation>Hilfe anfragen</translation>
    </message>
    <message>
        <source>Your message becomes a support request you can return to at any time.</source>
        <translation>Ihre Nachricht wird zu einer Supportanfrage, zu der Sie jederzeit zurückkehren können.</translation>
    </message>
    <message>
        <source>Active requests</source>
        <translation>Aktive Anfragen</translation>
    </message>
    <message>
        <source>Waiting for you</source>
        <translation>Wartet auf Sie</translation>
    </message>
    <message>
        <source>My requests</source>
        <translation>Meine Anfragen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Support is unavailable</source>
        <translation>Support ist nicht erreichbar</translation>
    </message>
    <message>
        <source>We could not connect to support. Please try again shortly.</source>
        <translation>Wir konnten keine Verbindung zum Support herstellen. Bitte versuchen Sie es gleich noch einmal.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>No requests yet</source>
        <translation>Noch keine Anfragen</translation>
    </message>
    <message>
        <source>Your support conversations will stay here.</source>
        <translation>Ihre Support-Unterhaltungen bleiben hier erhalten.</translation>
    </message>
</context>
<context>
    <name>SupportMessageBubble</name>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>SupportTicketV</name>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Write your reply…</source>
        <translation>Antwort schreiben…</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>Support kontaktieren</translation>
    </message>
    <message>
        <source>Support is unavailable</source>
        <translation>Support ist nicht erreichbar</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Issue resolved?</source>
        <translation>Problem gelöst?</translation>
    </message>
    <message>
        <source>Mark solved</source>
        <translation>Als gelöst markieren</translation>
    </message>
    <message>
        <source>Support requested updated device information</source>
        <translation>Der Support bittet um aktuelle Geräteinformationen</translation>
    </message>
    <message>
        <source>Complete the requested checks, then send the updated device information.</source>
        <translation>Führen Sie die angeforderten Prüfungen durch und senden Sie dann die aktuellen Geräteinformationen.</translation>
    </message>
    <message>
        <source>Includes app/platform details; configuration, state, and telemetry for all known devices; and recent app, packet, command, and connection logs. Credentials and raw packet contents are removed.</source>
        <translation>Enthält App- und Plattformdetails, Konfiguration, Zustand und Telemetrie aller bekannten Geräte sowie aktuelle App-, Paket-, Befehls- und Verbindungsprotokolle. Zugangsdaten und rohe Paketinhalte werden entfernt.</translation>
    </message>
    <message>
        <source>Share diagnostics with support</source>
        <translation>Diagnosedaten mit dem Support teilen</translation>
    </message>
    <message>
        <source>Support request created</source>
        <translation>Supportanfrage erstellt</translation>
    </message>
    <message>
        <source>The support team is waiting for your reply.</source>
        <translation>Das Support-Team wartet auf Ihre Antwort.</translation>
    </message>
    <message>
        <source>Reopen request</source>
        <translation>Anfrage wieder öffnen</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Unterhaltung</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Sie</translation>
    </message>
    <message>
        <source>Tavik support</source>
        <translation>Tavik-Support</translation>
    </message>
    <message>
        <source>Sending a new reply will reopen this request.</source>
        <translation>Mit einer neuen Antwort wird diese Anfrage wieder geöffnet.</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>Antwort</translation>
    </message>
    <message>
        <source>Send reply</source>
        <translation>Antwort senden</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>Anhänge</translation>
    </message>
    <message>
        <source>No screenshots or documents attached.</source>
        <translation>Keine Screenshots oder Dokumente angehängt.</translation>
    </message>
    <message>
        <source>Delete message</source>
        <translation>Nachricht löschen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delete this message from your conversation?</source>
        <translation>Diese Nachricht aus Ihrer Unterhaltung löschen?</translation>
    </message>
    <message>
        <source>Updated device information sent</source>
        <translation>Aktuelle Geräteinformationen gesendet</translation>
    </message>
</context>
</TS>
