<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ModuleUpdateV</name>
    <message>
        <source>Current version</source>
        <translation>Aktuelle Version</translation>
    </message>
    <message>
        <source>Latest version</source>
        <translation>Neueste Version</translation>
    </message>
    <message>
        <source>Direct connection</source>
        <translation>Direktverbindung</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Downloading latest firmware</source>
        <translation>Neueste Firmware wird heruntergeladen</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Wird aktualisiert</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>Server connection error</source>
        <translation>Fehler bei der Serververbindung</translation>
    </message>
    <message>
        <source>Update completed successfully</source>
        <translation>Aktualisierung erfolgreich abgeschlossen</translation>
    </message>
    <message>
        <source>Update requires WiFi connection to module</source>
        <translation>Für die Aktualisierung ist eine WLAN-Verbindung zum Modul nötig</translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>Aktualisierung fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>WifiNetworkRow</name>
    <message>
        <source>Password required</source>
        <translation>Passwort erforderlich</translation>
    </message>
    <message>
        <source>Open network</source>
        <translation>Offenes Netzwerk</translation>
    </message>
</context>
<context>
    <name>WifiScanPanel</name>
    <message>
        <source>Scanning nearby networks…</source>
        <translation>Netzwerke in der Nähe werden gesucht…</translation>
    </message>
    <message>
        <source>Scan networks</source>
        <translation>Netzwerke suchen</translation>
    </message>
    <message>
        <source>Couldn’t scan networks. You can still enter the Wi-Fi name manually.</source>
        <translation>Netzwerke konnten nicht gesucht werden. Sie können den WLAN-Namen trotzdem von Hand eingeben.</translation>
    </message>
    <message>
        <source>No networks found. Move closer to your router and try again.</source>
        <translation>Keine Netzwerke gefunden. Gehen Sie näher an Ihren Router und versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>ModuleNetworkSettingsV</name>
    <message>
        <source>How would you communicate with the device?</source>
        <translation>Wie möchten Sie mit dem Gerät kommunizieren?</translation>
    </message>
    <message>
        <source>Choose one of the options below</source>
        <translation>Wählen Sie eine der folgenden Optionen</translation>
    </message>
    <message>
        <source>Connect to WiFi</source>
        <translation>Mit WLAN verbinden</translation>
    </message>
    <message>
        <source>Device will connect to your home or office WiFi</source>
        <translation>Das Gerät verbindet sich mit Ihrem WLAN zu Hause oder im Büro</translation>
    </message>
    <message>
        <source>Create Hotspot</source>
        <translation>Hotspot erstellen</translation>
    </message>
    <message>
        <source>Device creates its own network</source>
        <translation>Das Gerät erstellt ein eigenes Netzwerk</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
    <message>
        <source>Static IP</source>
        <translation>Statische IP</translation>
    </message>
    <message>
        <source>Gateway IP</source>
        <translation>Gateway-IP</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Network Setup</source>
        <translation>Netzwerkeinrichtung</translation>
    </message>
    <message>
        <source>Network Name</source>
        <translation>Netzwerkname</translation>
    </message>
    <message>
        <source>WiFi Name</source>
        <translation>WLAN-Name</translation>
    </message>
    <message>
        <source>Choose a name for your network</source>
        <translation>Wählen Sie einen Namen für Ihr Netzwerk</translation>
    </message>
    <message>
        <source>e.g. MyHomeWiFi</source>
        <translation>z. B. MeinHeimWLAN</translation>
    </message>
    <message>
        <source>No password is required for this network</source>
        <translation>Für dieses Netzwerk ist kein Passwort nötig</translation>
    </message>
    <message>
        <source>Choose a strong password (min 8 chars)</source>
        <translation>Wählen Sie ein sicheres Passwort (mind. 8 Zeichen)</translation>
    </message>
    <message>
        <source>Enter the WiFi password</source>
        <translation>Geben Sie das WLAN-Passwort ein</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>Passwort verbergen</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Passwort anzeigen</translation>
    </message>
    <message>
        <source>your device</source>
        <translation>Ihr Gerät</translation>
    </message>
    <message>
        <source>selected network</source>
        <translation>ausgewähltes Netzwerk</translation>
    </message>
    <message>
        <source>The Device will create a Wi‑Fi network named '%1'. Connect your phone to this network to access the device.</source>
        <translation>Das Gerät erstellt ein WLAN namens „%1“. Verbinden Sie Ihr Telefon mit diesem Netzwerk, um auf das Gerät zuzugreifen.</translation>
    </message>
    <message>
        <source>Device will join '%1' network and be accessible through your router.</source>
        <translation>Das Gerät verbindet sich mit dem Netzwerk „%1“ und ist über Ihren Router erreichbar.</translation>
    </message>
    <message>
        <source>Field cannot be empty</source>
        <translation>Das Feld darf nicht leer sein</translation>
    </message>
    <message>
        <source>Password must be at least 8 characters</source>
        <translation>Das Passwort muss mindestens 8 Zeichen lang sein</translation>
    </message>
    <message>
        <source>Error configuring module</source>
        <translation>Fehler beim Konfigurieren des Moduls</translation>
    </message>
    <message>
        <source>Saving...</source>
        <translation>Wird gespeichert...</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
</context>
</TS>
