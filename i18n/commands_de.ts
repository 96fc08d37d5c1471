<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>CommunicationService</name>
    <message>
        <source>No local connection to this module, and its cloud access is off</source>
        <translation>Keine lokale Verbindung zu diesem Modul, und sein Cloud-Zugriff ist ausgeschaltet</translation>
    </message>
    <message>
        <source>The module refused the command</source>
        <translation>Das Modul hat den Befehl abgelehnt</translation>
    </message>
    <message>
        <source>The module refused the command: %1</source>
        <translation>Das Modul hat den Befehl abgelehnt: %1</translation>
    </message>
    <message>
        <source>Module unreachable on the local network and through the cloud</source>
        <translation>Modul weder im lokalen Netz noch über die Cloud erreichbar</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>Request timed out.</source>
        <translation>Zeitüberschreitung der Anfrage.</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>Fehler beim Senden der Daten</translation>
    </message>
    <message>
        <source>Device not available in this account</source>
        <translation>Gerät in diesem Konto nicht verfügbar</translation>
    </message>
    <message>
        <source>Remote access refreshed</source>
        <translation>Fernzugriff aktualisiert</translation>
    </message>
    <message>
        <source>Couldn't verify device access</source>
        <translation>Gerätezugriff konnte nicht geprüft werden</translation>
    </message>
    <message>
        <source>This account does not have remote access to this device. Connect to the device locally to continue using it. Contact support if you need help linking the device to your account.</source>
        <translation>Dieses Konto hat keinen Fernzugriff auf dieses Gerät. Verbinden Sie sich lokal mit dem Gerät, um es weiter zu nutzen. Wenden Sie sich an den Support, wenn Sie Hilfe beim Verknüpfen des Geräts mit Ihrem Konto benötigen.</translation>
    </message>
    <message>
        <source>You are signed in with %1. This account does not have remote access to this device. Connect to the device locally to continue using it. Contact support if you need help linking the device to your account.</source>
        <translation>Sie sind mit der Telefonnummer %1 angemeldet. Dieses Konto hat keinen Fernzugriff auf dieses Gerät. Verbinden Sie sich lokal mit dem Gerät, um es weiter zu nutzen. Wenden Sie sich an den Support, wenn Sie Hilfe beim Verknüpfen des Geräts mit Ihrem Konto benötigen.</translation>
    </message>
    <message>
        <source>Your account has access to this device, but the connection needed to be refreshed. Please try the command again.</source>
        <translation>Ihr Konto hat Zugriff auf dieses Gerät, aber die Verbindung musste aktualisiert werden. Bitte versuchen Sie den Befehl erneut.</translation>
    </message>
    <message>
        <source>We couldn't check this device's account access. Check your internet connection and try again.</source>
        <translation>Der Kontozugriff auf dieses Gerät konnte nicht geprüft werden. Überprüfen Sie Ihre Internetverbindung und versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>DemoModeService</name>
    <message>
        <source>Demo Mode - Changes cannot be saved</source>
        <translation>Demo-Modus – Änderungen können nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Offline Mode - Remote features disabled</source>
        <translation>Offline-Modus – Fernfunktionen sind deaktiviert</translation>
    </message>
</context>
<context>
    <name>ModuleWriteQueue</name>
    <message>
        <source>Not saved: the module was removed from this app</source>
        <translation>Nicht gespeichert: Das Modul wurde aus dieser App entfernt</translation>
    </message>
</context>
</TS>
