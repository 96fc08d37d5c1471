<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>NotificationSettingsState</name>
    <message>
        <source>Alarm Triggered</source>
        <translation>Alarm ausgelöst</translation>
    </message>
    <message>
        <source>Alarm Armed</source>
        <translation>Alarm aktiviert</translation>
    </message>
    <message>
        <source>Alarm Disarmed</source>
        <translation>Alarm deaktiviert</translation>
    </message>
    <message>
        <source>Run schedule</source>
        <translation>Zeitplan ausgeführt</translation>
    </message>
    <message>
        <source>Schedule Recovered</source>
        <translation>Zeitplan wiederhergestellt</translation>
    </message>
    <message>
        <source>IFTTT task executed</source>
        <translation>IFTTT-Aufgabe ausgeführt</translation>
    </message>
    <message>
        <source>Push Notification</source>
        <translation>Push-Benachrichtigung</translation>
    </message>
    <message>
        <source>Instant alerts to your phone</source>
        <translation>Sofortige Hinweise auf Ihr Telefon</translation>
    </message>
    <message>
        <source>Cloud SMS</source>
        <translation>Cloud-SMS</translation>
    </message>
    <message>
        <source>SMS via cloud server (uses credit)</source>
        <translation>SMS über den Cloud-Server (verbraucht Guthaben)</translation>
    </message>
    <message>
        <source>Cloud Call</source>
        <translation>Cloud-Anruf</translation>
    </message>
    <message>
        <source>Voice call via cloud server (uses credit)</source>
        <translation>Sprachanruf über den Cloud-Server (verbraucht Guthaben)</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>SMS</translation>
    </message>
    <message>
        <source>Direct SMS via the device SIM.</source>
        <translation>Direkte SMS über die SIM des Geräts.</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Anruf</translation>
    </message>
    <message>
        <source>Direct call via the device SIM.</source>
        <translation>Direkter Anruf über die SIM des Geräts.</translation>
    </message>
    <message>
        <source>Loading settings…</source>
        <translation>Einstellungen werden geladen…</translation>
    </message>
    <message>
        <source>Unavailable. Check the connection and retry.</source>
        <translation>Nicht verfügbar. Verbindung prüfen und erneut versuchen.</translation>
    </message>
    <message>
        <source>Connect locally to manage this setting.</source>
        <translation>Verbinden Sie sich lokal, um diese Einstellung zu verwalten.</translation>
    </message>
    <message>
        <source>Only the device owner can manage this setting.</source>
        <translation>Nur der Besitzer des Geräts kann diese Einstellung verwalten.</translation>
    </message>
    <message>
        <source>Could not load this setting. Retry.</source>
        <translation>Diese Einstellung konnte nicht geladen werden. Erneut versuchen.</translation>
    </message>
    <message>
        <source>No route is currently available.</source>
        <translation>Derzeit ist kein Verbindungsweg verfügbar.</translation>
    </message>
    <message>
        <source>Cloud notification settings are unavailable. Reload and try again.</source>
        <translation>Die Cloud-Benachrichtigungseinstellungen sind nicht verfügbar. Neu laden und erneut versuchen.</translation>
    </message>
    <message>
        <source>Direct SIM settings are not loaded. Reload and try again.</source>
        <translation>Die direkten SIM-Einstellungen sind nicht geladen. Neu laden und erneut versuchen.</translation>
    </message>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>Um diese Einstellung zu ändern, verbinden Sie sich mit dem lokalen WLAN des Geräts</translation>
    </message>
    <message>
        <source>Direct SIM settings are currently unavailable.</source>
        <translation>Die direkten SIM-Einstellungen sind derzeit nicht verfügbar.</translation>
    </message>
    <message>
        <source>Some changes may have been applied. Settings were reloaded; review them before trying again.</source>
        <translation>Einige Änderungen wurden möglicherweise übernommen. Die Einstellungen wurden neu geladen; prüfen Sie sie, bevor Sie es erneut versuchen.</translation>
    </message>
    <message>
        <source>Error saving changes</source>
        <translation>Fehler beim Speichern der Änderungen</translation>
    </message>
</context>
<context>
    <name>SupportStatus</name>
    <message>
        <source>Received</source>
        <translation>Eingegangen</translation>
    </message>
    <message>
        <source>In progress</source>
        <translation>In Bearbeitung</translation>
    </message>
    <message>
        <source>Waiting for you</source>
        <translation>Wartet auf Sie</translation>
    </message>
    <message>
        <source>Resolved</source>
        <translation>Gelöst</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Geschlossen</translation>
    </message>
</context>
<context>
    <name>SupportCategory</name>
    <message>
        <source>Account and access</source>
        <translation>Konto und Zugang</translation>
    </message>
    <message>
        <source>App or website</source>
        <translation>App oder Website</translation>
    </message>
    <message>
        <source>Connectivity</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>Device problem</source>
        <translation>Geräteproblem</translation>
    </message>
    <message>
        <source>General help</source>
        <translation>Allgemeine Hilfe</translation>
    </message>
</context>
</TS>
