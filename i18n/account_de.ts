<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AccountDangerZone</name>
    <message>
        <source>Delete account</source>
        <translation>Konto löschen</translation>
    </message>
    <message>
        <source>Danger zone</source>
        <translation>Gefahrenbereich</translation>
    </message>
    <message>
        <source>Account deletion options</source>
        <translation>Optionen zum Löschen des Kontos</translation>
    </message>
</context>
<context>
    <name>AccountSettingsV</name>
    <message>
        <source>Account management</source>
        <translation>Kontoverwaltung</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>Telefonnummer</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Failed to delete account. Please try again.</source>
        <translation>Das Konto konnte nicht gelöscht werden. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Your account has been successfully deleted</source>
        <translation>Ihr Konto wurde erfolgreich gelöscht</translation>
    </message>
</context>
<context>
    <name>DeleteAccountDialog</name>
    <message>
        <source>Deleting your account will immediately:</source>
        <translation>Das Löschen Ihres Kontos wird sofort:</translation>
    </message>
    <message>
        <source>• Remove remote access to every device linked to this account</source>
        <translation>• den Fernzugriff auf jedes mit diesem Konto verknüpfte Gerät entfernen</translation>
    </message>
    <message>
        <source>• Delete all stored telemetry; it cannot be restored</source>
        <translation>• alle gespeicherten Telemetriedaten löschen; sie können nicht wiederhergestellt werden</translation>
    </message>
    <message>
        <source>If you sign in again within 30 days, your account will be recovered, but device access will not. You must be physically near each device and add it again. After 30 days, the account is permanently deleted.</source>
        <translation>Wenn Sie sich innerhalb von 30 Tagen erneut anmelden, wird Ihr Konto wiederhergestellt, der Gerätezugriff jedoch nicht. Sie müssen sich in der Nähe jedes Geräts befinden und es erneut hinzufügen. Nach 30 Tagen wird das Konto endgültig gelöscht.</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>Konto löschen</translation>
    </message>
    <message>
        <source>To confirm deletion, please enter your phone number:</source>
        <translation>Geben Sie zur Bestätigung Ihre Telefonnummer ein:</translation>
    </message>
    <message>
        <source>Your phone number</source>
        <translation>Ihre Telefonnummer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Phone number does not match</source>
        <translation>Die Telefonnummer stimmt nicht überein</translation>
    </message>
</context>
<context>
    <name>SettingsV</name>
    <message>
        <source>Light mode</source>
        <translation>Heller Modus</translation>
    </message>
    <message>
        <source>Dark mode</source>
        <translation>Dunkler Modus</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>App protection</source>
        <translation>App-Schutz</translation>
    </message>
    <message>
        <source>Locations</source>
        <translation>Standorte</translation>
    </message>
    <message>
        <source>Group modules by home, workplace, customer, or any location. This is optional and works offline.</source>
        <translation>Gruppieren Sie Module nach Zuhause, Arbeitsplatz, Kunde oder einem beliebigen Standort. Dies ist optional und funktioniert offline.</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Zuhause</translation>
    </message>
    <message>
        <source>News and offers</source>
        <translation>Neuigkeiten und Angebote</translation>
    </message>
    <message>
        <source>Receive optional product news and promotions.</source>
        <translation>Optionale Produktneuigkeiten und Aktionen erhalten.</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Benachrichtigungen</translation>
    </message>
    <message>
        <source>Account management</source>
        <translation>Kontoverwaltung</translation>
    </message>
    <message>
        <source>View sign-in details and account deletion options</source>
        <translation>Anmeldedaten und Optionen zum Löschen des Kontos anzeigen</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>About app</source>
        <translation>Über die App</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Couldn't save notification preference.</source>
        <translation>Die Benachrichtigungseinstellung konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Error saving changes</source>
        <translation>Fehler beim Speichern der Änderungen</translation>
    </message>
    <message>
        <source>Home layout</source>
        <translation>Startseiten-Layout</translation>
    </message>
    <message>
        <source>Module sections</source>
        <translation>Modulbereiche</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>Klassisch</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>Dashboard</translation>
    </message>
    <message>
        <source>Redesigned</source>
        <translation>Neu gestaltet</translation>
    </message>
</context>
<context>
    <name>ShareWithV</name>
    <message>
        <source>Sharing</source>
        <translation>Freigabe</translation>
    </message>
    <message>
        <source>Remove access</source>
        <translation>Zugriff entfernen</translation>
    </message>
    <message>
        <source>Share with new user</source>
        <translation>Mit neuem Benutzer teilen</translation>
    </message>
    <message>
        <source>Share with</source>
        <translation>Teilen mit</translation>
    </message>
    <message>
        <source>Transfer ownership</source>
        <translation>Eigentum übertragen</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>Telefonnummer</translation>
    </message>
    <message>
        <source>Module successfully shared. Restart the module to apply changes.</source>
        <translation>Modul erfolgreich geteilt. Starten Sie das Modul neu, um die Änderungen zu übernehmen.</translation>
    </message>
    <message>
        <source>Are you sure you want to remove access for %1?</source>
        <translation>Möchten Sie den Zugriff für %1 wirklich entfernen?</translation>
    </message>
    <message>
        <source>After transfer, only the new owner can access this device. Are you sure?</source>
        <translation>Nach der Übertragung kann nur der neue Eigentümer auf dieses Gerät zugreifen. Sind Sie sicher?</translation>
    </message>
</context>
<context>
    <name>SignOut</name>
    <message>
        <source>You are signed out. The disk is full: free up space, and the app erases the rest of this account's data when it next starts.</source>
        <translation>Sie sind abgemeldet. Der Speicher ist voll: Geben Sie Platz frei, dann löscht die App die übrigen Kontodaten beim nächsten Start.</translation>
    </message>
    <message>
        <source>Your account was deleted. The disk is full: free up space, and the app erases the rest of its data when it next starts.</source>
        <translation>Ihr Konto wurde gelöscht. Der Speicher ist voll: Geben Sie Platz frei, dann löscht die App die übrigen Daten beim nächsten Start.</translation>
    </message>
    <message>
        <source>You are signed out, but the full disk could not record it. Free up space; if the app restarts signed in, sign out again.</source>
        <translation>Sie sind abgemeldet, doch der volle Speicher hielt es nicht fest. Geben Sie Platz frei; startet die App angemeldet, melden Sie sich erneut ab.</translation>
    </message>
    <message>
        <source>Your account was deleted, but the full disk could not record the sign-out. Free up space; if the app still shows the account, sign out again.</source>
        <translation>Ihr Konto ist gelöscht, doch der volle Speicher hielt die Abmeldung nicht fest. Geben Sie Platz frei; zeigt die App es noch, melden Sie sich ab.</translation>
    </message>
</context>
</TS>
