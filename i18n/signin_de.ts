<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>LoginLegalLinks</name>
    <message>
        <source>By continuing, you agree to our </source>
        <translation>Mit dem Fortfahren akzeptieren Sie unsere </translation>
    </message>
    <message>
        <source>Terms</source>
        <translation>Nutzungsbedingungen</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
</context>
<context>
    <name>PhoneField</name>
    <message>
        <source>Select country</source>
        <translation>Land auswählen</translation>
    </message>
</context>
<context>
    <name>LoginGetPhoneV</name>
    <message>
        <source>Offline Mode</source>
        <translation>Offline-Modus</translation>
    </message>
    <message>
        <source>In Offline Mode:</source>
        <translation>Im Offline-Modus:</translation>
    </message>
    <message>
        <source>Control devices on your local WiFi network</source>
        <translation>Geräte in Ihrem lokalen WLAN steuern</translation>
    </message>
    <message>
        <source>Discover devices automatically</source>
        <translation>Geräte automatisch finden</translation>
    </message>
    <message>
        <source>No remote access from outside your network, LAN access only</source>
        <translation>Kein Fernzugriff von außerhalb Ihres Netzwerks, nur LAN-Zugriff</translation>
    </message>
    <message>
        <source>No cloud features (Events, etc.)</source>
        <translation>Keine Cloud-Funktionen (Ereignisse usw.)</translation>
    </message>
    <message>
        <source>No push notifications</source>
        <translation>Keine Push-Benachrichtigungen</translation>
    </message>
    <message>
        <source>You can sign in with your phone number later to enable all features.</source>
        <translation>Sie können sich später mit Ihrer Telefonnummer anmelden, um alle Funktionen zu nutzen.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Continue Offline</source>
        <translation>Offline fortfahren</translation>
    </message>
    <message>
        <source>Phone Login</source>
        <translation>Anmeldung per Telefon</translation>
    </message>
    <message>
        <source>TAVIK</source>
        <translation>TAVIK</translation>
    </message>
    <message>
        <source>Welcome!</source>
        <translation>Willkommen!</translation>
    </message>
    <message>
        <source>Enter your phone number to sign in to the application.</source>
        <translation>Geben Sie Ihre Telefonnummer ein, um sich bei der App anzumelden.</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>Telefonnummer</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>ODER</translation>
    </message>
    <message>
        <source>Control devices on your local network without internet</source>
        <translation>Geräte im lokalen Netzwerk ohne Internet steuern</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Use Offline Mode</source>
        <translation>Offline-Modus verwenden</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Please enter your phone number</source>
        <translation>Bitte geben Sie Ihre Telefonnummer ein</translation>
    </message>
    <message>
        <source>Invalid phone number</source>
        <translation>Ungültige Telefonnummer</translation>
    </message>
    <message>
        <source>Entering Demo Mode...</source>
        <translation>Demo-Modus wird gestartet...</translation>
    </message>
    <message>
        <source>Requesting login code</source>
        <translation>Anmeldecode wird angefordert</translation>
    </message>
    <message>
        <source>Entering Offline Mode...</source>
        <translation>Offline-Modus wird gestartet...</translation>
    </message>
</context>
<context>
    <name>SecondPasswordDialog</name>
    <message>
        <source>Second password required</source>
        <translation>Zweites Passwort erforderlich</translation>
    </message>
    <message>
        <source>SMS code accepted. This account also has a second password set for extra protection.</source>
        <translation>SMS-Code akzeptiert. Für dieses Konto ist zum zusätzlichen Schutz ein zweites Passwort festgelegt.</translation>
    </message>
    <message>
        <source>Enter second password</source>
        <translation>Zweites Passwort eingeben</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Password is required for this account</source>
        <translation>Für dieses Konto ist ein Passwort erforderlich</translation>
    </message>
</context>
<context>
    <name>PinCodeVerificationV</name>
    <message>
        <source>You can ask for a new code in %1 s</source>
        <translation>Einen neuen Code können Sie in %1 s anfordern</translation>
    </message>
    <message>
        <source>Incorrect second password. The SMS code was accepted, but the account password did not match.</source>
        <translation>Falsches zweites Passwort. Der SMS-Code wurde akzeptiert, aber das Kontopasswort stimmt nicht.</translation>
    </message>
    <message>
        <source>Verify Phone Number</source>
        <translation>Telefonnummer bestätigen</translation>
    </message>
    <message>
        <source>Enter verification code</source>
        <translation>Bestätigungscode eingeben</translation>
    </message>
    <message>
        <source>We sent the verification code to </source>
        <translation>Wir haben den Bestätigungscode gesendet an </translation>
    </message>
    <message>
        <source>Please enter the correct verification code</source>
        <translation>Bitte geben Sie den richtigen Bestätigungscode ein</translation>
    </message>
    <message>
        <source>Resend verification code</source>
        <translation>Bestätigungscode erneut senden</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>Verbindungsfehler</translation>
    </message>
</context>
<context>
    <name>UserNameDialog</name>
    <message>
        <source>What should others call you?</source>
        <translation>Wie sollen andere Sie nennen?</translation>
    </message>
    <message>
        <source>This name will appear to people who share devices with you and in device activity.</source>
        <translation>Dieser Name wird Personen angezeigt, die Geräte mit Ihnen teilen, und in der Geräteaktivität.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Saving...</source>
        <translation>Wird gespeichert...</translation>
    </message>
    <message>
        <source>Enter a name or choose Not now.</source>
        <translation>Geben Sie einen Namen ein oder wählen Sie „Nicht jetzt“.</translation>
    </message>
</context>
<context>
    <name>SpecialModeDialog</name>
    <message>
        <source>Demo</source>
        <translation>Demo</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>%1 mode active</source>
        <translation>%1-Modus aktiv</translation>
    </message>
    <message>
        <source>You are currently in %1 mode.</source>
        <translation>Sie befinden sich derzeit im %1-Modus.</translation>
    </message>
    <message>
        <source>To enable cloud features:</source>
        <translation>So aktivieren Sie Cloud-Funktionen:</translation>
    </message>
    <message>
        <source>Remote access from anywhere</source>
        <translation>Fernzugriff von überall</translation>
    </message>
    <message>
        <source>Schedule synchronization</source>
        <translation>Synchronisierung der Zeitpläne</translation>
    </message>
    <message>
        <source>Push notifications</source>
        <translation>Push-Benachrichtigungen</translation>
    </message>
    <message>
        <source>Event history</source>
        <translation>Ereignisverlauf</translation>
    </message>
    <message>
        <source>Sign in with your phone number to unlock all features.</source>
        <translation>Melden Sie sich mit Ihrer Telefonnummer an, um alle Funktionen freizuschalten.</translation>
    </message>
    <message>
        <source>Stay in %1</source>
        <translation>Im %1-Modus bleiben</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Connected to cloud</source>
        <translation>Mit der Cloud verbunden</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Verbindung wird hergestellt…</translation>
    </message>
    <message>
        <source>Reconnecting to cloud…</source>
        <translation>Cloud-Verbindung wird wiederhergestellt…</translation>
    </message>
</context>
<context>
    <name>AppUpdateGate</name>
    <message>
        <source>Installed </source>
        <translation>Installiert </translation>
    </message>
    <message>
        <source>Latest </source>
        <translation>Neueste </translation>
    </message>
    <message>
        <source>This update becomes required after </source>
        <translation>Dieses Update wird Pflicht ab </translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>Jetzt aktualisieren</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>Support kontaktieren</translation>
    </message>
</context>
<context>
    <name>AppLockSettingsSection</name>
    <message>
        <source>App lock</source>
        <translation>App-Sperre</translation>
    </message>
    <message>
        <source>App lock is not available on the desktop. It is offered by the Android and iOS apps.</source>
        <translation>Die App-Sperre gibt es auf dem Desktop nicht. Sie wird von den Android- und iOS-Apps angeboten.</translation>
    </message>
</context>
</TS>
